#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace quillory {

// A release as "major.minor.patch+build", every part a non-negative 64-bit integer, compared part
// by part numerically (2.0.10+0 is newer than 2.0.9+99).
struct ReleaseVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    qint64 build = 0;

    // Blanks around the text are ignored; anything else that is not exactly the form above, or a
    // part too large for 64 bits, gives none.
    static std::optional<ReleaseVersion> tryParse(const QString& text);

    QString toString() const;

    auto operator<=>(const ReleaseVersion&) const = default;
};

} // namespace quillory
