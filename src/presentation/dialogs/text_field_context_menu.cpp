/*
 * Gives a text field the standard context menu minus the action named "select-all". Each request
 * builds a fresh menu, shown without blocking.
 */
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace quillory {
namespace {

void showWithoutSelectAll(QMenu* menu, const QPoint& globalPosition)
{
    // actions() returns a copy of the list, so removing an action inside the loop is harmless.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("select-all")) {
            menu->removeAction(action);
        }
    }
    // The caller owns a standard menu and popup() returns at once, so the menu must delete itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

} // namespace

void TextFieldContextMenu::install(QLineEdit* field)
{
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field, [field](const QPoint& position) {
        showWithoutSelectAll(field->createStandardContextMenu(), field->mapToGlobal(position));
    });
}

void TextFieldContextMenu::install(QPlainTextEdit* field)
{
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field, [field](const QPoint& position) {
        showWithoutSelectAll(field->createStandardContextMenu(position), field->viewport()->mapToGlobal(position));
    });
}

} // namespace quillory
