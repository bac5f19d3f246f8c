#pragma once

#include <QString>

namespace quillory {

// Finds the program's asset files (the wallpapers) by their relative asset path: in the Qt
// resources, beside the program, in the installation's share folder (bin/../share/quillory), and
// last, for a program that runs inside the build tree that produced it (tests, benchmarks), in that
// tree's asset folder. An installed program never reaches back into the build tree.
class AppAssetLocator {
public:
    AppAssetLocator() = delete;

    // The absolute path (or resource path) of an existing file, or an empty text.
    static QString resolve(const QString& assetPath);
};

} // namespace quillory
