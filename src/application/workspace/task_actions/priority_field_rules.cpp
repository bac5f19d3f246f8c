/*
 * Handles the priority field in two stages: accepts guards each edit, then restoredText and
 * resolve turn what was left into a text or a number.
 */
#include "application/workspace/task_actions/priority_field_rules.h"

#include "core/conversation_priority.h"

namespace quillory {

QString PriorityFieldRules::defaultText()
{
    return QString::number(ConversationPriority::kDefault);
}

bool PriorityFieldRules::accepts(const QString& text)
{
    if (text.isEmpty()) {
        return true;
    }
    // ASCII digits only: QChar::isDigit also takes the digits of other scripts.
    if (text.size() != 1) {
        return false;
    }
    // Compares character codes: with limits 1 and 5, '3' is 51 and lies within 49 to 53, while '0'
    // at 48 is refused.
    const char16_t digit = text.front().unicode();
    return digit >= u'0' + ConversationPriority::kMinimum && digit <= u'0' + ConversationPriority::kMaximum;
}

QString PriorityFieldRules::restoredText(const QString& text)
{
    return text.isEmpty() ? defaultText() : text;
}

int PriorityFieldRules::resolve(const QString& text)
{
    bool ok = false;
    // Text that is no number or overflows 64 bits clears ok and is handed on as none, so normalize
    // settles the value in every case.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ConversationPriority::normalize(ok ? std::optional<qint64>(value) : std::nullopt);
}

} // namespace quillory
