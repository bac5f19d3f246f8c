#include "presentation/workspace/composer/composer_count_badge.h"

#include "application/services/theme/app_gradient_glow_tokens.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace quillory {
namespace {

constexpr int kMinimumEdge = 20;
constexpr int kPaddingX = 5;
constexpr int kPaddingY = 2;

QFont badgeFont(QFont font)
{
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

ComposerCountBadge::ComposerCountBadge(QWidget* anchor, QWidget* panel)
    : QWidget(panel)
    , anchor_(anchor)
    , panel_(panel)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(badgeFont(font()));
    watchLinks();
    hide();
    // Once placed above the panel it would outlive it.
    connect(panel, &QObject::destroyed, this, &QObject::deleteLater);
}

void ComposerCountBadge::watchLinks()
{
    // Any widget between the button and the host may move the button without telling it, and the
    // panel says when it is placed in a parent. Installing a filter again replaces it.
    QWidget* host = parentWidget();
    if (!anchor_ || !panel_) {
        return;
    }
    for (QWidget* link = anchor_; link != nullptr && link != host; link = link->parentWidget()) {
        link->installEventFilter(this);
    }
    host->installEventFilter(this);
}

void ComposerCountBadge::setCount(qsizetype count)
{
    if (count == count_) {
        return;
    }
    count_ = count;
    setAccessibleName(text());
    follow();
    update();
}

QString ComposerCountBadge::text() const
{
    return count_ > 0 ? QString::number(count_) : QString();
}

QSize ComposerCountBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Line height 1: the text box is the font's pixel size tall.
    const int width = metrics.horizontalAdvance(text()) + 2 * kPaddingX;
    const int height = font().pixelSize() + 2 * kPaddingY;
    return {std::max(kMinimumEdge, width), std::max(kMinimumEdge, height)};
}

bool ComposerCountBadge::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
    case QEvent::ParentChange:
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ComposerCountBadge::follow()
{
    const bool shown = count_ > 0 && anchor_ && panel_ && anchor_->isVisibleTo(panel_->window());
    if (!shown) {
        hide();
        return;
    }
    // The lowest widget from the panel up that has room for the whole badge; the panel's own
    // edge, or its slot's, would cut the part that reaches out of a button at the top.
    const QSize size = sizeHint();
    const QPoint corner = anchor_->mapTo(panel_, QPoint(anchor_->width(), 0));
    const QRect wanted(QPoint(corner.x() + kOverlap - size.width(), corner.y() - kOverlap), size);
    QWidget* host = panel_;
    QRect placed = wanted;
    while (!host->rect().contains(placed) && host->parentWidget() != nullptr && !host->isWindow()) {
        placed.translate(host->pos());
        host = host->parentWidget();
    }
    if (host != parentWidget()) {
        setParent(host);
        watchLinks();
    }
    setGeometry(placed);
    show();
    raise();
}

void ComposerCountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppGradientGlowTokens glow = AppAppearance::themeOf(this).accentGradientGlow();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = box.height() / 2;
    AppSurfacePainter::paintShadow(painter, box, radius, glow.glowShadow({0, 1}, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow.diagonalGradient(box));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quillory
