#include "presentation/notepad/notepad_mode_entry_button.h"

#include <QEvent>

namespace quillory {

NotepadModeEntryButton::NotepadModeEntryButton(QWidget* parent)
    : QPushButton(QStringLiteral("✎ Notepad"), parent)
{
    setObjectName(QStringLiteral("notepadModeEntryButton"));
    setToolTip(QStringLiteral("Enter Notepad mode"));
    setAccessibleName(QStringLiteral("Enter Notepad mode"));
    setFlat(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
    parent->installEventFilter(this);
    place();
}

void NotepadModeEntryButton::place()
{
    const QWidget* host = parentWidget();
    const int width = std::max(sizeHint().width(), 96);
    setGeometry((host->width() - width) / 2, 0, width, height());
}

bool NotepadModeEntryButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QPushButton::eventFilter(watched, event);
}

} // namespace quillory
