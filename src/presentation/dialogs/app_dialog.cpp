/*
 * Lays a dialog out as title, content and a row of actions, and carries it from a key press to a
 * result. Showing the dialog puts an event filter on its children, which turns the chosen Enter
 * keys into submitRequested; nothing here connects that signal to submit, so the dialog's owner
 * has to. A submission ends in accept or in an error toast, and accept reaches awaiting callers
 * through finished. Filled buttons are remembered so that a palette change can restyle them.
 */
#include "presentation/dialogs/app_dialog.h"

#include "application/services/theme/app_contrast.h"
#include "core/utils/exception_text.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/toast/show_app_toast.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr const char* kDestructiveProperty = "appDialogDestructive";

// The disabled fill keeps the same colour at alpha 120, so an opaque #ff336699 becomes #78336699.
QString filledButtonStyle(const QColor& fill, const QColor& text)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                          " padding: 8px 18px; font-weight: 600; }"
                          " QPushButton:disabled { background: %3; }")
        .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb),
             QColor(fill.red(), fill.green(), fill.blue(), 120).name(QColor::HexArgb));
}

} // namespace

AppDialog::AppDialog(const QString& title, QWidget* parent)
    : QDialog(parent)
    , title_(new QLabel(title))
    , content_(new QVBoxLayout)
    , actions_(new QHBoxLayout)
{
    // Closing deletes the dialog, so it has to be created on the heap, and code resuming after a
    // wait must not assume it still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(title);
    title_->setObjectName(QStringLiteral("appDialogTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(title_);
    content_->setSpacing(12);
    column->addLayout(content_, 1);
    actions_->setSpacing(8);
    actions_->addStretch(1);
    column->addLayout(actions_);
}

ClosedResult<int> AppDialog::closed(QDialog* dialog)
{
    return ClosedResult<int>(dialog, [](QObject* object, std::function<void(int)> done) {
        return QObject::connect(static_cast<QDialog*>(object), &QDialog::finished, std::move(done));
    });
}

QPushButton* AppDialog::addPlainButton(const QString& text, const QString& key)
{
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then click one; turning that off leaves Enter to the submit keys.
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    actions_->addWidget(button);
    return button;
}

QPushButton* AppDialog::addFilledButton(const QString& text, const QString& key, bool destructive)
{
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(kDestructiveProperty, destructive);
    filledButtons_.append(button);
    styleFilledButton(button);
    actions_->addWidget(button);
    return button;
}

QColor AppDialog::filledButtonFill(const AppColorScheme& scheme, bool destructive)
{
    return destructive ? AppContrast::readable(scheme.error, scheme.onError, AppContrast::textMinimum)
                       : AppContrast::readable(scheme.primary, scheme.onPrimary, AppContrast::textMinimum);
}

void AppDialog::styleFilledButton(QPushButton* button)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    const bool destructive = button->property(kDestructiveProperty).toBool();
    button->setStyleSheet(
        filledButtonStyle(filledButtonFill(scheme, destructive), destructive ? scheme.onError : scheme.onPrimary));
}

void AppDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (QPushButton* button : std::as_const(filledButtons_)) {
            styleFilledButton(button);
        }
    }
}

// Both arguments are taken by value so that the coroutine keeps them while suspended; a save
// lambda's captures must outlive the task it returns.
QCoro::Task<> AppDialog::submit(std::function<QCoro::Task<>()> save, QString errorLeadIn)
{
    if (submitting_) {
        co_return;
    }
    // Cleared again on failure, but left set after success, so a further call while the dialog
    // closes does nothing.
    submitting_ = true;
    // The dialog may be closed and deleted during the save. This guard is checked before any
    // member is touched again, and a failure is then dropped without a toast.
    QPointer<AppDialog> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> saving = save();
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self == nullptr) {
        co_return;
    }
    if (failure) {
        // The text stays as typed, so the user can try again or copy it away.
        submitting_ = false;
        showAppToast(self, errorLeadIn + exceptionText(failure), AppToastTone::error);
        co_return;
    }
    self->accept();
}

void AppDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Enter reaches the focused field before the dialog; watch every child so a field that would
    // take the key (a multi-line one) leaves Control+Enter to the dialog.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Children added after this show go unwatched until the next one.
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

bool AppDialog::isSubmitKey(const QKeyEvent* event) const
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    switch (submitKeys_) {
    case SubmitKeys::anyEnter:
        return true;
    case SubmitKeys::controlEnter:
        // On macOS Qt reports Command as Control and the Control key as Meta, so accepting both
        // covers either key there.
        return (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    case SubmitKeys::none:
        return false;
    }
    return false;
}

bool AppDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so a multi-line field gets no line break from it; other
    // keys continue to the child as usual.
    if (event->type() == QEvent::KeyPress && isSubmitKey(static_cast<QKeyEvent*>(event))) {
        emit submitRequested();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillory
