#include "presentation/kanban/kanban_toolbar_captioned.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory {

void kanbanToolbarCaptioned(QWidget* owner, const QString& caption, QWidget* control)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addWidget(control);
    // The control names itself after its caption for screen readers when it has no name yet.
    if (control->accessibleName().isEmpty()) {
        control->setAccessibleName(caption);
    }
}

} // namespace quillory
