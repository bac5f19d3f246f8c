/*
 * Validates a snippet draft and turns its order text into a number. problems() and includeOrder()
 * both trim that text before handing it to parseInteger(), which rejects whitespace, so the check
 * and the conversion agree. With includeInNewPrompts off, both ignore the text.
 */
#include "application/workspace/snippet_draft.h"

namespace quillory {

std::optional<qint64> SnippetDraft::parseInteger(const QString& text)
{
    QString digits = text;
    bool negative = false;
    // One sign at most is taken off: "--5" leaves "-5", whose minus fails the digit check below.
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // The prefix is looked for after the sign, so "-0x10" has the body "10" and converts as "-10"
    // in base 16, giving -16.
    const bool hex = digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X"));
    const QString body = hex ? digits.mid(2) : digits;
    if (body.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : body) {
        const bool valid = hex ? c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c) : c.isDigit();
        // isDigit() also accepts decimal digits of other scripts; the 0x7F limit keeps the body to
        // ASCII.
        if (!valid || c.unicode() > 0x7F) {
            return std::nullopt;
        }
    }
    bool ok = false;
    // The sign is put back before converting so that the most negative value still fits.
    const QString signedBody = (negative ? QStringLiteral("-") : QString()) + body;
    const qint64 value = signedBody.toLongLong(&ok, hex ? 16 : 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

SnippetDraft::Problems SnippetDraft::problems() const
{
    Problems problems;
    if (title.trimmed().isEmpty()) {
        problems.title = QStringLiteral("Title is required");
    }
    if (content.trimmed().isEmpty()) {
        problems.content = QStringLiteral("Content is required");
    }
    const QString order = includeOrderText.trimmed();
    if (includeInNewPrompts && !order.isEmpty() && !parseInteger(order)) {
        problems.includeOrder = QStringLiteral("Include order must be an integer");
    }
    return problems;
}

std::optional<qint64> SnippetDraft::includeOrder() const
{
    if (!includeInNewPrompts) {
        return std::nullopt;
    }
    return parseInteger(includeOrderText.trimmed());
}

} // namespace quillory
