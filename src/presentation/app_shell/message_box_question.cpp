/*
 * Opens a window-modal message box, suspends until it finishes and translates the clicked button
 * back into an index of the answers list. The box may be deleted during the wait, so it and its
 * buttons are held through QPointer.
 */
#include "presentation/app_shell/message_box_question.h"

#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

namespace quillory {

QCoro::Task<std::optional<int>> MessageBoxQuestion::ask(QWidget* parent, MessageBoxQuestion question)
{
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(question.objectName);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(question.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(question.text);
    box->setInformativeText(question.informativeText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    // Kept in the order of the answers, since QMessageBox arranges its buttons by role and
    // platform.
    std::vector<QPointer<QPushButton>> buttons;
    for (const Answer& answer : question.answers) {
        QPushButton* button = box->addButton(answer.label, answer.role);
        button->setObjectName(answer.objectName);
        buttons.emplace_back(button);
    }
    // Both indexes must lie inside answers, which therefore cannot be empty: at() throws
    // otherwise.
    box->setDefaultButton(buttons.at(static_cast<std::size_t>(question.defaultAnswer)).data());
    box->setEscapeButton(buttons.at(static_cast<std::size_t>(question.escapeAnswer)).data());
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    std::optional<int> chosen;
    if (box) {
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            // The null check keeps a deleted button from matching a null clickedButton().
            if (buttons[index] && box->clickedButton() == buttons[index].data()) {
                chosen = static_cast<int>(index);
            }
        }
        box->deleteLater();
    }
    co_return chosen;
}

} // namespace quillory
