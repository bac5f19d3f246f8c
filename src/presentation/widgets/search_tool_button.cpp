/*
 * Builds a flat, square QToolButton from the given texts and size. It is created without a parent,
 * so the caller has to give it one or delete it.
 */
#include "presentation/widgets/search_tool_button.h"

#include <QToolButton>

namespace quillory {

QToolButton* makeSearchToolButton(const QString& key, const QString& text, const QString& tooltip, bool checkable,
                                  int size)
{
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    // Changes a copy of the button's font, so its family and size stay.
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace quillory
