/*
 * Keeps an error label in step with a line edit: text changes, showError and reset all end in
 * sync, which asks the rule for an error and shows or hides the label to match.
 */
#include "presentation/dialogs/name_field_error.h"

#include "presentation/appearance/app_appearance.h"

#include <QLabel>
#include <QLineEdit>

namespace quillory {

NameFieldError::NameFieldError(QLineEdit* field, QLabel* label, QString message)
    : QObject(field)
    , field_(field)
    , label_(label)
    , rule_(std::move(message))
{
    label_->setTextFormat(Qt::PlainText);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, AppAppearance::themeOf(field).scheme.error);
    label_->setPalette(palette);
    label_->hide();
    connect(field_, &QLineEdit::textChanged, this, &NameFieldError::sync);
}

void NameFieldError::showError()
{
    showError_ = true;
    sync();
    field_->setFocus(Qt::OtherFocusReason);
}

void NameFieldError::reset()
{
    showError_ = false;
    // The text may not have changed, so textChanged cannot be relied on to refresh the label.
    sync();
}

void NameFieldError::sync()
{
    const std::optional<QString> error = rule_.validate(field_->text(), showError_);
    label_->setText(error.value_or(QString()));
    label_->setVisible(error.has_value());
}

} // namespace quillory
