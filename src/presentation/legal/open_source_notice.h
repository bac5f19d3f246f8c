#pragma once

#include <QString>

#include <vector>

namespace quillory {

// One component compiled into the program with the licence texts that cover it.
struct OpenSourceNotice {
    QString package;
    std::vector<QString> licenses;

    // "1 license." or "<n> licenses.".
    QString licenseCountText() const;
    // The licence texts one after another, two entries apart by a line of "---".
    QString formattedText() const;
};

// The components of this build, sorted by name in plain code-unit order.
std::vector<OpenSourceNotice> openSourceNotices();
// In plain code-unit order of the package names: upper-case letters before lower-case ones.
std::vector<OpenSourceNotice> sortedByPackage(std::vector<OpenSourceNotice> notices);

} // namespace quillory
