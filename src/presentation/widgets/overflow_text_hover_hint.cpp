#include "presentation/widgets/overflow_text_hover_hint.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QLabel>

namespace quillory {

OverflowTextHoverHint::OverflowTextHoverHint(QWidget& anchor, Placement placement)
    : QObject(&anchor)
    , anchor_(anchor)
    , placement_(placement)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire a few percent early; the bubble never comes before its half second.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &OverflowTextHoverHint::show);
}

OverflowTextHoverHint::~OverflowTextHoverHint()
{
    delete bubble_.data();
}

void OverflowTextHoverHint::hover(const QRect& labelRect, const QString& text, bool elided)
{
    if (hovered_ && labelRect == labelRect_ && text == text_ && elided == elided_) {
        return;
    }
    leave();
    hovered_ = true;
    labelRect_ = labelRect;
    text_ = text;
    elided_ = elided;
    // A label that fits, or has nothing to show, never waits for a bubble.
    if (elided && !text.isEmpty()) {
        timer_.start();
    }
}

void OverflowTextHoverHint::leave()
{
    hovered_ = false;
    timer_.stop();
    if (bubble_) {
        bubble_->hide();
    }
}

QLabel* OverflowTextHoverHint::bubble() const
{
    return bubble_ && bubble_->isVisible() ? bubble_.data() : nullptr;
}

void OverflowTextHoverHint::show()
{
    if (!hovered_ || !elided_ || text_.isEmpty() || !anchor_.isVisible()) {
        return;
    }
    if (!bubble_) {
        bubble_ = new QLabel;
        bubble_->setObjectName(QStringLiteral("overflowAwareHighlightedTextHoverHint"));
        bubble_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        bubble_->setAttribute(Qt::WA_TransparentForMouseEvents);
        bubble_->setAttribute(Qt::WA_TranslucentBackground);
        bubble_->setAttribute(Qt::WA_ShowWithoutActivating);
        bubble_->setTextFormat(Qt::PlainText);
    }
    // Taken from the theme on every showing, so a bubble follows a theme chosen meanwhile.
    const AppThemeData& theme = AppAppearance::themeOf(&anchor_);
    bubble_->setFont(AppTypography::font(AppTextStyle::bodySmall, anchor_.font()));
    bubble_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 8px 12px; }")
            .arg(theme.scheme.inverseSurface.name(QColor::HexArgb),
                 theme.scheme.onInverseSurface.name(QColor::HexArgb)));
    bubble_->setText(text_);
    bubble_->adjustSize();
    // Beside the label and clear of it, so the text under the pointer stays in sight.
    const QPoint corner = placement_ == Placement::above
                              ? anchor_.mapToGlobal(labelRect_.topLeft() + QPoint(8, -8 - bubble_->height()))
                              : anchor_.mapToGlobal(labelRect_.bottomLeft() + QPoint(8, 8));
    bubble_->move(corner);
    bubble_->show();
}

} // namespace quillory
