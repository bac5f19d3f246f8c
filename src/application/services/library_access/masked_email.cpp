#include "application/services/library_access/masked_email.h"

namespace quillory {

std::optional<QString> maskedEmail(const std::optional<QString>& email)
{
    const QString text = email.value_or(QString()).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const auto at = text.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1) {
        return std::nullopt;
    }
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    const QString shownLocal = local.size() > 2 ? local.left(2) : local.left(1);
    const auto dot = domain.indexOf(QLatin1Char('.'));
    // A domain whose first dot comes too early (or that has none) is shown whole; only longer
    // names are cut to their first letter.
    const QString shownDomain = dot > 1 ? domain.left(1) : domain;
    const QString tail = dot >= 0 ? domain.mid(dot) : QString();
    return shownLocal + QStringLiteral("***@") + shownDomain + QStringLiteral("***") + tail;
}

} // namespace quillory
