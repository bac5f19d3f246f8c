/*
 * Builds a two-field form whose priority can hold only text the shared priority rules accept. An
 * event filter on the priority field selects its digit on focus and puts the default back when the
 * field is left empty. Confirming applies the same repair, reads both fields, closes the dialog
 * and only then calls onConfirm.
 */
#include "presentation/dialogs/new_task_dialog.h"

#include "application/workspace/task_actions/priority_field_rules.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace quillory {
namespace {

// An edit that would leave anything but one digit from 1 to 5 (or nothing) is refused whole,
// so the field keeps its previous text.
class PriorityValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Intermediate is never returned, so an edit is either taken or dropped. With "3" in the field
    // and nothing selected, typing 4 would give "34" and is refused.
    State validate(QString& input, int&) const override
    {
        return PriorityFieldRules::accepts(input) ? Acceptable : Invalid;
    }
};

QLabel* fieldLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

NewTaskDialog::NewTaskDialog(std::function<void(const NewTaskDialogResult&)> onConfirm, QWidget* parent)
    : AppDialog(QStringLiteral("Task title"), parent)
    , onConfirm_(std::move(onConfirm))
    , title_(new QLineEdit)
    , priority_(new QLineEdit(PriorityFieldRules::defaultText()))
{
    setObjectName(QStringLiteral("newTaskDialog"));
    setMinimumWidth(360);
    title_->setObjectName(QStringLiteral("newTaskTitleField"));
    title_->setAccessibleName(QStringLiteral("Title"));
    priority_->setObjectName(QStringLiteral("newTaskPriorityField"));
    priority_->setAccessibleName(QStringLiteral("Priority"));
    // setValidator does not take ownership, so the field is made the validator's parent to have it
    // deleted along with the field.
    priority_->setValidator(new PriorityValidator(priority_));
    // This only suggests a digit keyboard to input methods; the validator is what enforces the
    // range.
    priority_->setInputMethodHints(Qt::ImhDigitsOnly);
    TextFieldContextMenu::install(title_);
    TextFieldContextMenu::install(priority_);

    contentLayout()->addWidget(fieldLabel(QStringLiteral("Title")));
    contentLayout()->addWidget(title_);
    contentLayout()->addWidget(fieldLabel(QStringLiteral("Priority")));
    contentLayout()->addWidget(priority_);
    auto* hint = fieldLabel(QStringLiteral("1-5"));
    hint->setObjectName(QStringLiteral("newTaskPriorityHint"));
    hint->setForegroundRole(QPalette::PlaceholderText);
    contentLayout()->addWidget(hint);
    setTabOrder(title_, priority_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("newTaskCancelButton"));
    QPushButton* confirmButton = addFilledButton(QStringLiteral("Confirm"), QStringLiteral("newTaskConfirmButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton, &QPushButton::clicked, this, &NewTaskDialog::confirm);
    setSubmitKeys(SubmitKeys::anyEnter);
    connect(this, &AppDialog::submitRequested, this, &NewTaskDialog::confirm);
    priority_->installEventFilter(this);
    title_->setFocus(Qt::OtherFocusReason);
}

bool NewTaskDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == priority_ && event->type() == QEvent::FocusIn) {
        // After this frame, so the click that focused the field does not place the cursor over it:
        // typing then replaces the digit.
        QTimer::singleShot(0, this, [field = QPointer<QLineEdit>(priority_)] {
            // Focus may have moved on, or the field may be gone, by the time the timer fires.
            if (field != nullptr && field->hasFocus()) {
                field->selectAll();
            }
        });
    } else if (watched == priority_ && event->type() == QEvent::FocusOut) {
        restoreDefaultPriorityIfNeeded();
    }
    // The event is passed on after the extra work, so the field still gets its normal focus
    // handling.
    return AppDialog::eventFilter(watched, event);
}

void NewTaskDialog::restoreDefaultPriorityIfNeeded()
{
    // Text that is already there is left alone, which also keeps its cursor and selection.
    if (priority_->text().isEmpty()) {
        priority_->setText(PriorityFieldRules::restoredText(priority_->text()));
    }
}

void NewTaskDialog::confirm()
{
    // A second Enter while the dialog goes reports nothing more.
    if (result() == QDialog::Accepted || !isVisible()) {
        return;
    }
    // Enter can confirm while the priority field still has the focus and is empty, so the repair
    // done on focus loss has not run yet.
    restoreDefaultPriorityIfNeeded();
    const NewTaskDialogResult result{.title = title_->text(),
                                     .priority = PriorityFieldRules::resolve(priority_->text())};
    // The result was copied from the fields beforehand, and the dialog is already accepted when
    // the callback runs.
    accept();
    if (onConfirm_) {
        onConfirm_(result);
    }
}

} // namespace quillory
