/*
 * Builds the relative path of a stored attachment from a token and the original file name, working
 * on text alone. build() joins what the three clean functions return; stem and extension both rely
 * on lastSegment and rawExtension, so they split the name at the same dot. For example, "AB12"
 * with "docs/My Photo.JPG" gives "attachments/ab/ab12_My_Photo.jpg".
 */
#include "infrastructure/storage/managed_attachment_path.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/storage/app_storage_layout.h"

namespace quillory {
namespace {

const QString kFallbackName = QStringLiteral("file");

bool isAsciiLetterOrDigit(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
}

QString lastSegment(const QString& fileName)
{
    QString name = fileName;
    // Trailing slashes go first, so "docs/cat.png/" still gives "cat.png" and not an empty
    // segment.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) {
        name.chop(1);
    }
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// The extension as written: from the last "." on, unless that dot opens the name.
QString rawExtension(const QString& segment)
{
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // ".." needs its own test: its last dot is at index 1, so it would otherwise pass as an
    // extension.
    if (dot <= 0 || segment == QLatin1String("..")) {
        return {};
    }
    return segment.mid(dot);
}

} // namespace

QString ManagedAttachmentPath::build(const QString& token, const QString& fileName)
{
    const QString cleanedToken = cleanToken(token);
    QString shard = cleanedToken.left(2).toLower();
    // cleanToken never returns an empty string, so a single "0" is enough: token "A" gives the
    // shard "a0".
    if (shard.size() < 2) {
        shard.append(QLatin1Char('0'));
    }
    return QString(AppStorageLayout::kAttachmentsDirectoryName) + QLatin1Char('/') + shard + QLatin1Char('/') +
           cleanedToken + QLatin1Char('_') + cleanStem(fileName) + cleanExtension(fileName);
}

QString ManagedAttachmentPath::cleanToken(const QString& token)
{
    QString cleaned;
    for (const QChar character : TextNormalizer::trim(token)) {
        // Other characters are dropped, not replaced, and case is folded below, so tokens must
        // differ in more than these to stay distinct.
        if (isAsciiLetterOrDigit(character) || character == QLatin1Char('_') || character == QLatin1Char('-')) {
            cleaned.append(character);
        }
    }
    cleaned = cleaned.toLower();
    return cleaned.isEmpty() ? kFallbackName : cleaned;
}

QString ManagedAttachmentPath::cleanExtension(const QString& fileName)
{
    QString cleaned;
    for (const QChar character : TextNormalizer::trim(rawExtension(lastSegment(fileName))).toLower()) {
        if (isAsciiLetterOrDigit(character) || character == QLatin1Char('.')) {
            cleaned.append(character);
        }
    }
    if (!cleaned.isEmpty() && !cleaned.startsWith(QLatin1Char('.'))) {
        cleaned.prepend(QLatin1Char('.'));
    }
    return cleaned;
}

QString ManagedAttachmentPath::cleanStem(const QString& fileName)
{
    const QString segment = lastSegment(fileName);
    const QString stem = segment.left(segment.size() - rawExtension(segment).size());

    QString cleaned;
    for (const QChar character : TextNormalizer::trim(stem)) {
        const bool kept = isAsciiLetterOrDigit(character) || character == QLatin1Char('.') ||
                          character == QLatin1Char('_') || character == QLatin1Char('-');
        const QChar replacement = kept ? character : QLatin1Char('_');
        // Runs of replaced characters shrink to one "_": the stem "a  (1)" becomes "a_1_", and the
        // trimming below leaves "a_1".
        if (replacement == QLatin1Char('_') && cleaned.endsWith(QLatin1Char('_'))) {
            continue;
        }
        cleaned.append(replacement);
    }
    qsizetype start = 0;
    while (start < cleaned.size() && cleaned.at(start) == QLatin1Char('.')) {
        ++start;
    }
    cleaned = cleaned.mid(start);
    while (cleaned.startsWith(QLatin1Char('_'))) {
        cleaned.remove(0, 1);
    }
    while (cleaned.endsWith(QLatin1Char('_'))) {
        cleaned.chop(1);
    }
    return cleaned.isEmpty() ? kFallbackName : cleaned;
}

} // namespace quillory
