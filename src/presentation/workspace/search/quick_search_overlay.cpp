/*
 * Shows a floating search bar at the top right of its host and keeps it in step with the search
 * service, which holds the query, the matches and the visibility. Typing, keys and buttons only
 * call the service; its changed signal leads back to sync(), which updates the field, status,
 * buttons and visibility. place() fits the bar to the host when it appears and when the host
 * resizes. paintEvent() draws the panel, field shell and status chip behind the child widgets,
 * using theme colour mixes that sync() also relies on for the status text.
 */
#include "presentation/workspace/search/quick_search_overlay.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/search/quick_search_mode_buttons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory {
namespace {

constexpr int kMargin = 12;
constexpr int kStatusMaxWidth = 190;

QToolButton* barButton(const QString& key, const QString& text, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setText(text);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    // Stepping through matches with the mouse leaves the focus, and so the typing, in the field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    return button;
}

// Only for buttons from barButton(): the unchecked cast needs the opacity effect installed there.
void showOverlayButtonEnabled(QToolButton* button, bool enabled)
{
    button->setEnabled(enabled);
    static_cast<QGraphicsOpacityEffect*>(button->graphicsEffect())->setOpacity(enabled ? 1.0 : 0.45);
}

// Moves each channel, alpha included, linearly from one colour to the other: t = 0 gives from, t =
// 1 gives to, and a red of 0.2 mixed towards 0.6 at t = 0.35 gives 0.34.
QColor mix(const QColor& from, const QColor& to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The colour's own alpha is dropped and the given one used instead. At 0.26 the result is 26%
// colour and 74% surface, and it is opaque whenever the surface is.
QColor over(const QColor& color, qreal alpha, const QColor& surface)
{
    return mix(surface, QColor(color.red(), color.green(), color.blue()), alpha);
}

} // namespace

// The host is also the parent, so it deletes the bar with itself. The child widgets start without
// a parent and get one when the layouts below take them in.
QuickSearchOverlay::QuickSearchOverlay(WorkspaceQuickSearchService& quickSearch, QWidget& host)
    : QWidget(&host)
    , quickSearch_(quickSearch)
    , host_(host)
    , status_(new QLabel)
    , fieldShell_(new QWidget)
    , field_(new QLineEdit)
    , modes_(new QuickSearchModeButtons(quickSearch))
    , previous_(barButton(QStringLiteral("workspaceQuickSearchPreviousButton"), QStringLiteral("↑"),
                          QStringLiteral("Previous quick search match")))
    , next_(barButton(QStringLiteral("workspaceQuickSearchNextButton"), QStringLiteral("↓"),
                      QStringLiteral("Next quick search match")))
    , close_(barButton(QStringLiteral("workspaceQuickSearchCloseButton"), QStringLiteral("✕"),
                       QStringLiteral("Close quick search")))
{
    setObjectName(QStringLiteral("workspaceQuickSearchOverlay"));
    // The painted panel has rounded corners, and the host must show through outside them.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* badge = new QLabel(QStringLiteral("⌕  Quick search active"));
    badge->setObjectName(QStringLiteral("workspaceQuickSearchBadge"));
    badge->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 800));
    auto* escape = new QLabel(QStringLiteral("Esc to close"));
    escape->setObjectName(QStringLiteral("workspaceQuickSearchEscapeHint"));
    escape->setFont(AppTypography::font(AppTextStyle::labelMedium, font(), 700));
    status_->setObjectName(QStringLiteral("workspaceQuickSearchStatus"));
    status_->setFont(AppTypography::font(AppTextStyle::bodySmall, font(), 700));
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setMaximumWidth(kStatusMaxWidth);

    field_->setObjectName(QStringLiteral("workspaceQuickSearchField"));
    field_->setPlaceholderText(QStringLiteral("Quick search"));
    field_->setAccessibleName(QStringLiteral("Quick search"));
    field_->setFrame(false);
    field_->setFont(AppTypography::font(AppTextStyle::bodyMedium, font(), 700));
    // Frameless, the field draws no panel of its own; no style sheet, so that it keeps the theme's
    // palette (Qt gives a widget with a style sheet the application's).
    field_->installEventFilter(this);
    fieldShell_->setObjectName(QStringLiteral("workspaceQuickSearchFieldShell"));
    auto* shellRow = new QHBoxLayout(fieldShell_);
    shellRow->setContentsMargins(10, 2, 0, 2);
    shellRow->setSpacing(4);
    shellRow->addWidget(new QLabel(QStringLiteral("⌕")));
    shellRow->addWidget(field_, 1);
    shellRow->addWidget(modes_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(badge);
    first->addWidget(escape);
    first->addStretch(1);
    first->addWidget(status_);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(fieldShell_, 1);
    second->addWidget(previous_);
    second->addWidget(next_);
    second->addWidget(close_);
    column->addLayout(first);
    column->addLayout(second);

    // Every change of the text searches: typed, pasted, or set by a screen reader or voice input
    // (which set the text whole, with no edit signal). The field's own sync sets the query's text,
    // which changes nothing.
    connect(field_, &QLineEdit::textChanged, &quickSearch_, &WorkspaceQuickSearchService::setQueryText);
    connect(modes_, &QuickSearchModeButtons::cleared, this, &QuickSearchOverlay::focusField);
    connect(previous_, &QToolButton::clicked, &quickSearch_, &WorkspaceQuickSearchService::previousMatch);
    connect(next_, &QToolButton::clicked, &quickSearch_, &WorkspaceQuickSearchService::nextMatch);
    // The button does not hide the bar itself; that happens in sync(), once the service reports
    // that it is not visible.
    connect(close_, &QToolButton::clicked, &quickSearch_, &WorkspaceQuickSearchService::close);
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &QuickSearchOverlay::sync);
    // A child gets no event of its own when its parent resizes, so the bar watches the host.
    host_.installEventFilter(this);
    // Starts hidden; the sync() that follows shows the bar at once if the service is already
    // visible.
    hide();
    sync();
}

void QuickSearchOverlay::focusField()
{
    // With the shortcut reason a line edit that gains focus selects its text, so typing replaces
    // the old query.
    field_->setFocus(Qt::ShortcutFocusReason);
}

void QuickSearchOverlay::sync()
{
    // setText() moves the cursor to the end and clears the undo history, even for equal text.
    // Without this check, a sync after each keystroke would throw the cursor out of the middle of
    // a word.
    if (field_->text() != quickSearch_.queryText()) {
        field_->setText(quickSearch_.queryText());
    }
    // An error switches both arrows off even if the service still holds matches.
    const bool hasMatches = !quickSearch_.matches().empty() && !quickSearch_.errorText();
    const QString statusText = quickSearch_.statusText();
    // The visible text is cut with an ellipsis at 190 px; the accessible name keeps it whole.
    status_->setText(status_->fontMetrics().elidedText(statusText, Qt::ElideRight, kStatusMaxWidth));
    status_->setAccessibleName(statusText);
    const AppThemeData& theme = AppAppearance::themeOf(this);
    // Only the text role is replaced in a copy of the label's palette. The label, not the bar,
    // gets the resulting palette event, so changeEvent() does not call back into here.
    QPalette statusPalette = status_->palette();
    statusPalette.setColor(QPalette::WindowText, statusTextColor(theme, quickSearch_.errorText().has_value()));
    status_->setPalette(statusPalette);
    showOverlayButtonEnabled(previous_, hasMatches);
    showOverlayButtonEnabled(next_, hasMatches);
    showOverlayButtonEnabled(close_, true);
    modes_->sync();
    // The painted chip depends on the error state and on the label's geometry, which may both have
    // changed.
    update();

    const bool visible = quickSearch_.isVisible();
    setVisible(visible);
    // Only the step from hidden to visible places, raises and focuses the bar. Doing so at each
    // sync would pull the focus back to the field on any change of the search.
    if (visible && !wasVisible_) {
        place();
        raise();
        focusField();
    }
    wasVisible_ = visible;
}

void QuickSearchOverlay::place()
{
    // The field shell takes the host's width less 48, held between 180 and 360: a host of 300
    // gives 252, one of 1000 gives 360, one of 200 gives 180. The whole bar is capped at the
    // host's width less both margins, 276 for a host of 300.
    const int hostWidth = host_.width();
    fieldShell_->setFixedWidth(std::clamp(hostWidth - 48, 180, 360));
    setMaximumWidth(std::max(0, hostWidth - 2 * kMargin));
    // The field's new width must reach the layout before the bar takes its size from it.
    layout()->invalidate();
    layout()->activate();
    adjustSize();
    // Right-aligned: a bar 500 wide in a host of 1000 starts at 1000 - 500 - 12 = 488. In a very
    // narrow host it starts at 0 instead of left of the edge.
    move(std::max(0, hostWidth - width() - kMargin), kMargin);
}

// True means the key is used up and the line edit never sees it. Shift is tested as one bit, so
// Shift with further modifiers also goes to the previous match.
bool QuickSearchOverlay::handleFieldKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Escape:
        quickSearch_.close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (key.modifiers() & Qt::ShiftModifier) {
            quickSearch_.previousMatch();
        } else {
            quickSearch_.nextMatch();
        }
        return true;
    default:
        return false;
    }
}

bool QuickSearchOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A resize while hidden needs nothing, since place() runs at the next showing. The event is
    // not consumed, so the host still handles it.
    if (watched == &host_ && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress && handleFieldKey(static_cast<const QKeyEvent&>(*event))) {
            return true;
        }
        // The focus border belongs to the bar's own painting, so the field's focus changes have to
        // repaint the bar.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickSearchOverlay::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const AppGradientGlowTokens glow = theme.searchAttentionGradientGlow();
    const QColor surface = theme.baseSurfaceColor();
    const qreal strength = accentStrength(theme);
    const QColor accent = accentOf(theme);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px inset keeps the outer half of the 1.35 px border, about 0.68 px, inside the widget,
    // where it is not clipped.
    const QRectF panel = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(panel.topLeft(), panel.bottomRight());
    fill.setColorAt(0, over(glow.start, strength, surface));
    fill.setColorAt(1, over(glow.end, strength, surface));
    painter.setPen(QPen(over(accent, 0.7, surface), 1.35));
    painter.setBrush(fill);
    painter.drawRoundedRect(panel, 18, 18);

    // The field's shell and the status chip are drawn here so that the children stay plain widgets.
    const QRectF shell = QRectF(fieldShell_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(
        QPen(field_->hasFocus() ? theme.scheme.primary : theme.scheme.outline, field_->hasFocus() ? 1.5 : 1));
    painter.setBrush(fieldFill(theme));
    painter.drawRoundedRect(shell, 12, 12);

    const bool isError = quickSearch_.errorText().has_value();
    // The chip reaches 8 px past the label at the sides and 3 px above and below, as padding that
    // the layout does not know of.
    const QRectF chip = QRectF(status_->geometry()).adjusted(-8, -3, 8, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(statusFill(theme, isError));
    painter.drawRoundedRect(chip, 12, 12);
}

// A new theme palette changes the status text colour as well as the painting, so a full sync() is
// run, not just a repaint.
void QuickSearchOverlay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        sync();
    }
}

// The contrast is worked out against the same statusFill() that paintEvent() puts behind the text,
// so both must keep using that function.
QColor QuickSearchOverlay::statusTextColor(const AppThemeData& theme, bool isError)
{
    return AppContrast::readable(isError ? theme.scheme.error : theme.scheme.onSurface, statusFill(theme, isError),
                                 AppContrast::textMinimum);
}

// The base for the other mixes: fieldFill() halves it to 0.13 in dark and 0.07 in light themes,
// and statusFill() multiplies it by 1.5 to 0.39 and 0.21. A larger value here must keep the
// product at 1 or below.
qreal QuickSearchOverlay::accentStrength(const AppThemeData& theme)
{
    return theme.isDark() ? 0.26 : 0.14;
}

QColor QuickSearchOverlay::accentOf(const AppThemeData& theme)
{
    // The accent lies 35% of the way from the gradient's start to its end, so it follows the
    // panel's own colours.
    const AppGradientGlowTokens glow = theme.searchAttentionGradientGlow();
    return mix(glow.start, glow.end, 0.35);
}

QColor QuickSearchOverlay::fieldFill(const AppThemeData& theme)
{
    return over(accentOf(theme), accentStrength(theme) / 2, theme.baseSurfaceColor());
}

QColor QuickSearchOverlay::statusFill(const AppThemeData& theme, bool isError)
{
    const QColor surface = theme.baseSurfaceColor();
    // The error tint is a fixed 0.22 in dark and light themes alike, while the normal chip follows
    // accentStrength().
    return isError ? over(theme.scheme.error, 0.22, surface)
                   : over(accentOf(theme), accentStrength(theme) * 1.5, surface);
}

} // namespace quillory
