/*
 * Builds one labelled input with an error line below it and tells the form about the user's edits.
 * Every change of the text passes through one textChanged handler, which first reduces a code
 * field to its digits and then emits edited(), unless the host's own setText() is under way.
 * Colours are taken from the theme at construction and again on each palette change.
 */
#include "presentation/account/forms/sync_account_text_field.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kCodeLength = 6;

// Keeps the ASCII digits in their order and stops at six, so "1a2b3" gives "123". Digits of other
// scripts, which QChar::isDigit() would let through, are dropped.
QString digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < kCodeLength) {
            digits.append(c);
        }
    }
    return digits;
}

} // namespace

SyncAccountTextField::SyncAccountTextField(const QString& key, const QString& label, Kind kind, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , input_(new QLineEdit(this))
    , error_(new QLabel(this))
{
    setObjectName(key + QStringLiteral("Box"));
    label_->setTextFormat(Qt::PlainText);
    label_->setBuddy(input_);
    label_->setFont(AppTypography::font(AppTextStyle::labelMedium, font(), 600));
    input_->setObjectName(key);
    input_->setAccessibleName(label);
    input_->setMinimumHeight(40);
    input_->setTextMargins(8, 0, 8, 0);
    // Input method hints only advise an on-screen keyboard. For a code, the length is enforced by
    // setMaxLength() and the digits by the textChanged handler below.
    switch (kind) {
    case Kind::plain:
        break;
    case Kind::email:
        input_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        break;
    case Kind::password:
        input_->setEchoMode(QLineEdit::Password);
        input_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        break;
    case Kind::code:
        input_->setMaxLength(kCodeLength);
        input_->setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    }
    error_->setObjectName(key + QStringLiteral("Error"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    error_->hide();
    // Every change but the host's own is the user's: typed, pasted, or set through the
    // accessibility interface by a screen reader or an input method, which no keystroke announces.
    connect(input_, &QLineEdit::textChanged, this, [this, kind](const QString& text) {
        if (kind == Kind::code) {
            // Setting the digits re-enters this handler. With "1a2" the outer pass sets "12" and
            // returns; the inner pass finds nothing to strip, so it ends the recursion and goes on
            // to the check below.
            const QString digits = digitsOnly(text);
            if (digits != text) {
                // The change with the digits alone follows at once and is the one told.
                input_->setText(digits);
                return;
            }
        }
        if (!hostSetsText_) {
            emit edited();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label_);
    column->addWidget(input_);
    column->addWidget(error_);
    applyColors();
}

QString SyncAccountTextField::text() const
{
    return input_->text();
}

void SyncAccountTextField::setText(const QString& text)
{
    // A plain flag is enough because textChanged is emitted before input_->setText() returns, and
    // the nested change that strips a code falls within the same span.
    hostSetsText_ = true;
    input_->setText(text);
    hostSetsText_ = false;
}

void SyncAccountTextField::clear()
{
    setText(QString());
}

// The presence of a value decides whether the line shows, not its text: an empty string still
// shows an empty line, while nullopt hides it and clears the description.
void SyncAccountTextField::setError(const std::optional<QString>& error)
{
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    // A screen reader hears the problem with the field.
    input_->setAccessibleDescription(error.value_or(QString()));
}

QString SyncAccountTextField::errorText() const
{
    // isHidden() tells only of an explicit hide, so an error set before the form is on screen is
    // still answered; isVisible() would be false until the ancestors are shown too.
    return error_->isHidden() ? QString() : error_->text();
}

void SyncAccountTextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void SyncAccountTextField::applyColors()
{
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    const QString sheet = (QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: 18px; padding: 0 6px; }"
                                          "QLineEdit:focus { border: 2px solid %4; }")
                               .arg(scheme.surfaceContainerLow.name(), scheme.onSurface.name(), scheme.outline.name(),
                                    scheme.primary.name()));
    // A new style sheet changes the palette again: set it only when it differs.
    if (sheet != input_->styleSheet()) {
        input_->setStyleSheet(sheet);
    }
    // Starts from the label's own palette so that its other roles are kept.
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, scheme.error);
    error_->setPalette(errorPalette);
}

} // namespace quillory
