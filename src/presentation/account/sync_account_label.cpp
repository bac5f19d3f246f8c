/*
 * Builds the page's wrapping labels in one place; the parent must not be null, because the font is
 * derived from the parent's.
 */
#include "presentation/account/sync_account_label.h"

#include <QLabel>

namespace quillory {

QLabel* syncAccountWrappedLabel(const QString& key, AppTextStyle style, QWidget* parent, std::optional<int> weight)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTypography::font(style, parent->font(), weight));
    return label;
}

} // namespace quillory
