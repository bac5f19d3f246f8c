/*
 * Converts between a list of tag names and one line of text, passing each name through the same
 * normalization in both directions and dropping those that end up empty.
 */
#include "application/workspace/task_actions/tag_editor_text_codec.h"

#include "core/utils/text_normalizer.h"

#include <QRegularExpression>

namespace quillory {

QString TagEditorTextCodec::format(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) {
        const QString comparable = TextNormalizer::normalizeComparableText(name);
        if (!comparable.isEmpty()) {
            shown.append(comparable);
        }
    }
    return shown.join(QStringLiteral(", "));
}

QStringList TagEditorTextCodec::parse(const QString& text)
{
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression separator(QStringLiteral("[\\n,]"));
    QStringList names;
    // Adjacent separators yield empty pieces: "red,\nblue" splits into "red", "" and "blue", and
    // the middle one is dropped below.
    for (const QString& piece : text.split(separator)) {
        const QString comparable = TextNormalizer::normalizeComparableText(piece);
        if (!comparable.isEmpty()) {
            names.append(comparable);
        }
    }
    return names;
}

} // namespace quillory
