/*
 * Converts between release text and its four numbers; the pattern fixes the shape, and the number
 * conversion then decides whether each part fits.
 */
#include "application/services/update/release_version.h"

#include <QRegularExpression>

namespace quillory {

std::optional<ReleaseVersion> ReleaseVersion::tryParse(const QString& text)
{
    // [0-9] rather than \d, which would also take digits of other scripts.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    qint64 parts[4] = {};
    // Group 0 is the whole match, so "2.0.10+3" fills the parts from groups 1 to 4 as 2, 0, 10, 3.
    for (int group = 1; group <= 4; ++group) {
        bool ok = false;
        parts[group - 1] = match.captured(group).toLongLong(&ok);
        // The pattern sets no length limit, so 9223372036854775808 matches as a part but fails
        // here.
        if (!ok) {
            return std::nullopt;
        }
    }
    return ReleaseVersion{parts[0], parts[1], parts[2], parts[3]};
}

QString ReleaseVersion::toString() const
{
    return QStringLiteral("%1.%2.%3+%4").arg(major).arg(minor).arg(patch).arg(build);
}

} // namespace quillory
