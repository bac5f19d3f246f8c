/*
 * Styles a push button from the current theme and places a spinner over its left edge. The colours
 * are worked out in applyColors(), which runs on construction, on each show and when the palette
 * or parent changes. The spinner is a child widget outside any layout, so setBusy() and
 * resizeEvent() position it by hand.
 */
#include "presentation/account/forms/sync_account_button.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/widgets/circular_progress_indicator.h"

#include <QEvent>

namespace quillory {
namespace {

constexpr int kSpinnerSize = 16;

} // namespace

// The spinner's object name is the button's key with "Progress" added, and it stays hidden until
// setBusy(true).
SyncAccountButton::SyncAccountButton(const QString& key, const QString& text, Look look, QWidget* parent)
    : QPushButton(text, parent)
    , look_(look)
    , spinner_(new CircularProgressIndicator(kSpinnerSize, this))
{
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(look == Look::text ? 32 : 44);
    spinner_->setObjectName(key + QStringLiteral("Progress"));
    spinner_->hide();
    applyColors();
}

void SyncAccountButton::setBusy(bool busy)
{
    busy_ = busy;
    spinner_->setVisible(busy);
    // Centred vertically: at a height of 54 the top is (54 - 16) / 2 = 19. resizeEvent() repeats
    // this, since the height can change while the spinner shows.
    spinner_->move(14, (height() - kSpinnerSize) / 2);
}

void SyncAccountButton::showEvent(QShowEvent* event)
{
    applyColors();
    QPushButton::showEvent(event);
}

void SyncAccountButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    spinner_->move(14, (height() - kSpinnerSize) / 2);
}

void SyncAccountButton::changeEvent(QEvent* event)
{
    // The page takes the window's theme after its buttons were made; a parent change brings it too.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColors();
    }
    QPushButton::changeEvent(event);
}

// Safe to call repeatedly: with the same look and theme it builds the same text, and the
// comparison at the end stops there.
void SyncAccountButton::applyColors()
{
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    QString sheet;
    // Shared by the outlined and text looks, which have no fill. The filled looks bring their own
    // disabled rule, as their background has to change too.
    const QString disabled = QStringLiteral("QPushButton:disabled { color: %1; }").arg(scheme.onSurfaceVariant.name());
    switch (look_) {
    // Both looks use one sheet and differ only in the pair of fill and text colours.
    case Look::filled:
    case Look::danger: {
        const QColor fill = look_ == Look::danger ? scheme.error : scheme.primary;
        const QColor ink = look_ == Look::danger ? scheme.onError : scheme.onPrimary;
        sheet = (QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px; "
                                "padding: 6px 18px; font-weight: 600; }"
                                "QPushButton:disabled { background: %3; color: %4; }")
                     .arg(fill.name(), ink.name(), scheme.outlineVariant.name(), scheme.onSurfaceVariant.name()));
        break;
    }
    case Look::outlined:
        sheet = (QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                "border-radius: 20px; padding: 6px 18px; font-weight: 600; }")
                     .arg(scheme.primary.name(), scheme.outline.name()) +
                 disabled);
        break;
    case Look::text:
        sheet = (QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                "padding: 4px 8px; font-weight: 600; text-align: left; }")
                     .arg(scheme.primary.name()) +
                 disabled);
        break;
    }
    // A new style sheet changes the palette again: set it only when it differs.
    if (sheet != styleSheet()) {
        setStyleSheet(sheet);
    }
}

} // namespace quillory
