/*
 * Shows a tab at the top centre of its parent, with the drawing left to a child surface that
 * covers the whole button. Hover, keyboard focus and the enabled state all lead to
 * followHighlight(), which picks a target of 0 or 1 and fades towards it. The running fade writes
 * highlight_ and repaints the surface, which blends its colours by that value. The position
 * depends on the parent's width, so the button watches its parent for resizes.
 */
#include "presentation/notepad/notepad_mode_entry_button.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_symbols.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillory {
namespace {

// The icon size and the gap go into both sizeHint() and the painting, so the drawn content fits
// the width asked for.
constexpr int kIconSize = 14;
constexpr int kPadding = 12;
constexpr int kGap = 6;

// The tab the button draws: it paints what the button's state asks for, and takes no input.
class EntrySurface final : public QWidget {
public:
    explicit EntrySurface(NotepadModeEntryButton& button)
        : QWidget(&button)
        , button_(button)
    {
        setObjectName(QStringLiteral("notepadModeEntrySurface"));
        // The surface covers the button, so without this it would take the clicks and hover meant
        // for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!button_.isEnabled()) {
            painter.setOpacity(0.45);
        }
        // The top edge lies 8 px above the widget, as much as the corner radius, so the upper arcs
        // are clipped away. The half pixels centre the 1 px outline on whole pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, -8, -0.5, -0.5);
        // Hanging from the top edge: only the lower corners are rounded.
        QPainterPath tab;
        tab.addRoundedRect(box, 8, 8);
        const qreal highlight = button_.highlight();
        const QColor fill = AppColorMath::lerp(
            theme.scheme.surface,
            AppColorMath::compositeOver(AppColorMath::withOpacity(theme.scheme.primary, 0.14), theme.scheme.surface),
            highlight);
        painter.setPen(QPen(AppColorMath::lerp(theme.scheme.outlineVariant, theme.scheme.primary, highlight * 0.6), 1));
        painter.setBrush(fill);
        painter.drawPath(tab);
        const QColor ink = AppColorMath::lerp(theme.scheme.onSurfaceVariant, theme.scheme.primary, highlight);
        QFont font = this->font();
        font.setWeight(QFont::DemiBold);
        const int textWidth = QFontMetrics(font).horizontalAdvance(button_.text());
        // Icon, gap and text are centred as one block: with a width of 100 and a text 50 wide, the
        // block is 70, the icon starts at 15 and the text at 35.
        const qreal left = (width() - (kIconSize + kGap + textWidth)) / 2.0;
        NotepadSymbols::notepad(painter, QRectF(left, (height() - kIconSize) / 2.0, kIconSize, kIconSize), ink);
        painter.setFont(font);
        painter.setPen(AppColorMath::lerp(theme.scheme.onSurface, theme.scheme.primary, highlight));
        painter.drawText(QRectF(left + kIconSize + kGap, 0, textWidth + 1, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, button_.text());
    }

private:
    NotepadModeEntryButton& button_;
};

} // namespace

NotepadModeEntryButton::NotepadModeEntryButton(QWidget* parent)
    : QAbstractButton(parent)
    , surface_(new EntrySurface(*this))
    , fade_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("notepadModeEntryButton"));
    setText(QStringLiteral("Notepad"));
    setToolTip(QStringLiteral("Enter Notepad mode"));
    setAccessibleName(QStringLiteral("Enter Notepad mode"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlight_ = value.toReal();
        surface_->update();
    });
    // The parent must not be null: it is used here and again in place().
    parent->installEventFilter(this);
    place();
}

QSize NotepadModeEntryButton::sizeHint() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    // A text 54 px wide gives 24 + 14 + 6 + 54 = 98. The text is measured in the same weight that
    // the surface draws with.
    return {2 * kPadding + kIconSize + kGap + QFontMetrics(font).horizontalAdvance(text()), kHeight};
}

void NotepadModeEntryButton::place()
{
    const QWidget* host = parentWidget();
    // Short texts still get a tab 96 px wide. In a parent 800 wide, a 98 px tab starts at x = 351;
    // in a parent narrower than the tab, x turns negative and both sides are cut alike.
    const int width = std::max(sizeHint().width(), 96);
    setGeometry((host->width() - width) / 2, 0, width, height());
    surface_->setGeometry(rect());
}

bool NotepadModeEntryButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void NotepadModeEntryButton::paintEvent(QPaintEvent*)
{
    // The surface draws the tab.
}

void NotepadModeEntryButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    followHighlight();
    QAbstractButton::enterEvent(event);
}

void NotepadModeEntryButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    followHighlight();
    QAbstractButton::leaveEvent(event);
}

void NotepadModeEntryButton::focusInEvent(QFocusEvent* event)
{
    // The focus highlight is for the keyboard; a click's focus shows none.
    focusShown_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    followHighlight();
    QAbstractButton::focusInEvent(event);
}

void NotepadModeEntryButton::focusOutEvent(QFocusEvent* event)
{
    focusShown_ = false;
    followHighlight();
    QAbstractButton::focusOutEvent(event);
}

void NotepadModeEntryButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // A button disabled while hovered fades back although hovered_ stays true, and lights up again
    // if it is enabled under the pointer.
    if (event->type() == QEvent::EnabledChange) {
        followHighlight();
    }
}

void NotepadModeEntryButton::followHighlight()
{
    const qreal target = isEnabled() && (hovered_ || focusShown_) ? 1.0 : 0.0;
    // A fade already heading for this target is left alone; restarting it would begin its full
    // duration again.
    if (fade_->state() == QAbstractAnimation::Running && fade_->endValue().toReal() == target) {
        return;
    }
    fade_->stop();
    // The repaint is still needed when the highlight stays the same: disabling a button that is
    // not hovered keeps it at 0 but changes the opacity it is drawn with.
    if (highlight_ == target) {
        surface_->update();
        return;
    }
    // Starting from the current value lets a fade reversed halfway, say at 0.4, turn back from
    // there without a jump.
    fade_->setStartValue(highlight_);
    fade_->setEndValue(target);
    fade_->start();
}

} // namespace quillory
