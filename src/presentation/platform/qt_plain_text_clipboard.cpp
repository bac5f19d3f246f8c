/*
 * Puts plain text on the clipboard of the running Qt application, and throws StateError when Qt
 * has no clipboard to give.
 */
#include "presentation/platform/qt_plain_text_clipboard.h"

#include "core/quillory_error.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillory {

void QtPlainTextClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw StateError(QStringLiteral("The clipboard is not available."));
    }
    clipboard->setText(text);
}

} // namespace quillory
