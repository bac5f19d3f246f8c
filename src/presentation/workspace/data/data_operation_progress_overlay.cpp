/*
 * Covers its parent while a message is set, shows that message on a card with a spinner, and takes
 * the keyboard and mouse input meant for what lies below. setMessage drives it: the first text
 * raises and fades the overlay in, a new text only changes the card, and no text fades it out.
 * Whether message_ holds a value is the blocking state that the Tab handling and the end of a fade
 * go by. A filter on the parent keeps the overlay at its size.
 */
#include "presentation/workspace/data/data_operation_progress_overlay.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/widgets/circular_progress_indicator.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace quillory {
namespace {

// Distance from the overlay's top to the card widget; the painted card begins 2 lower, at 12.
constexpr int kCardTop = 10;

// The rounded card behind the spinner and the message.
class ProgressCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the shadow inside the widget, most of it below because the
        // shadow is moved down by 8. The layout margins in the overlay's constructor repeat these
        // numbers and must change with them.
        const QRectF card = QRectF(rect()).adjusted(8, 2, -8, -12);
        AppSurfacePainter::paintShadow(painter, card, 14, AppShadow{QColor(0, 0, 0, 40), QPointF(0, 8), 18, 0});
        AppSurfacePainter::paintSurface(painter, card, 14, theme.baseSurfaceColor(), theme.scheme.outline);
    }
};

} // namespace

DataOperationProgressOverlay::DataOperationProgressOverlay(QWidget* parent)
    : QWidget(parent)
    , card_(new ProgressCard(this))
    , spinner_(new CircularProgressIndicator(18, 2.4, card_))
    , label_(new QLabel(card_))
    , opacity_(new QGraphicsOpacityEffect(this))
    , fade_(new QPropertyAnimation(opacity_, "opacity", this))
{
    // While shown, what lies under it is not read.
    AccessibleTraits::markAsCover(*this);
    setObjectName(QStringLiteral("backupProgressOverlay"));
    card_->setObjectName(QStringLiteral("backupProgressCard"));
    spinner_->setObjectName(QStringLiteral("backupProgressSpinner"));
    spinner_->setAccessibleName(QStringLiteral("Working"));
    label_->setObjectName(QStringLiteral("backupProgressMessage"));
    // Plain text shows characters such as "<" as they are instead of reading them as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    auto* row = new QHBoxLayout(card_);
    // In each sum the first number is the shadow's room and the second the padding inside the
    // card: 24 left, 14 top, 26 right, 24 bottom.
    row->setContentsMargins(8 + 16, 2 + 12, 8 + 18, 12 + 12);
    row->setSpacing(12);
    row->addWidget(spinner_);
    row->addWidget(label_);

    setFocusPolicy(Qt::StrongFocus);
    setGraphicsEffect(opacity_);
    opacity_->setOpacity(0.0);
    fade_->setDuration(fadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    // Both fades end here, and only the one without a message may hide the overlay.
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!message_) {
            hide();
        }
    });
    hide();
    if (parent != nullptr) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

void DataOperationProgressOverlay::setMessage(const std::optional<QString>& message)
{
    if (message_ == message) {
        return;
    }
    // Must be read before message_ is replaced; it tells a first message from a change of text,
    // which must not restart the fade or take the focus again.
    const bool wasBlocking = message_.has_value();
    message_ = message;
    label_->setText(message.value_or(QString()));
    spinner_->setVisible(message.has_value());
    layoutCard();
    if (message_ && !wasBlocking) {
        raise();
        show();
        // The keyboard leaves whatever editor had it, so no typing lands in a library that is
        // being replaced.
        setFocus(Qt::OtherFocusReason);
        fade_->stop();
        // Starting from the current opacity avoids a jump: a message that arrives when a fade-out
        // has reached 0.3 rises from 0.3.
        fade_->setStartValue(opacity_->opacity());
        fade_->setEndValue(1.0);
        fade_->start();
    } else if (!message_) {
        fade_->stop();
        fade_->setStartValue(opacity_->opacity());
        fade_->setEndValue(0.0);
        fade_->start();
        // From now on clicks pass, even while the card still fades.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return;
    }
    // Reached whenever there is a message, this undoes the pass-through left by an earlier end.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// Needed after each change of text or width. With an overlay 800 wide and a card of 300 the card
// starts at 250.
void DataOperationProgressOverlay::layoutCard()
{
    card_->adjustSize();
    const QSize size = card_->sizeHint();
    card_->setGeometry((width() - size.width()) / 2, kCardTop, size.width(), size.height());
}

// The parent's resize is only observed; the event still reaches the parent.
bool DataOperationProgressOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

// While blocking, Tab does not lead the focus back into the screen.
bool DataOperationProgressOverlay::focusNextPrevChild(bool next)
{
    // Returning true reports the Tab as handled, so Qt looks no further for a widget to focus.
    return message_.has_value() || QWidget::focusNextPrevChild(next);
}

// An accepted event is not passed to the parent, so keys stop here; the mouse and wheel handlers
// below work the same way.
void DataOperationProgressOverlay::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void DataOperationProgressOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DataOperationProgressOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DataOperationProgressOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

// Without this the wheel event would go on to the parent, which could scroll beneath the overlay.
void DataOperationProgressOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace quillory
