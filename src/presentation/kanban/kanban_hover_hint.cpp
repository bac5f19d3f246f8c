/*
 * Shows a card's details in a small box laid over the window. show() builds, sizes and places it;
 * the caller takes it down again.
 */
#include "presentation/kanban/kanban_hover_hint.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>

#include <algorithm>

namespace quillory {

KanbanHoverHint::KanbanHoverHint(QWidget* window, QString message)
    : QWidget(window)
    , message_(std::move(message))
{
    setObjectName(QStringLiteral("kanbanConversationHoverHint"));
    // Without this the hint could take the pointer from the card beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(message_);
}

KanbanHoverHint* KanbanHoverHint::show(QWidget* anchor, const QPoint& cardTopLeft, const QString& message)
{
    QWidget* window = anchor->window();
    auto* hint = new KanbanHoverHint(window, message);
    const QSize size = hint->sizeHint();
    const QPoint corner = anchor->mapTo(window, cardTopLeft) + QPoint(kOffset, -kOffset);
    // The inner max keeps the upper bound from falling below 0 when the hint is larger than the
    // window, as std::clamp needs ordered bounds; the hint then starts at the edge.
    const int left = std::clamp(corner.x(), 0, std::max(0, window->width() - size.width()));
    const int top = std::clamp(corner.y() - size.height(), 0, std::max(0, window->height() - size.height()));
    hint->setGeometry(QRect(QPoint(left, top), size));
    // Qualified because the static show() of this class hides QWidget's.
    hint->QWidget::show();
    hint->raise();
    return hint;
}

QSize KanbanHoverHint::sizeHint() const
{
    // Text wraps at 480 pixels. The 4 added below give the drawn text slightly more width than was
    // measured, so it should not wrap differently.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, 480, 10000), Qt::TextWordWrap, message_);
    return text.size() + QSize(2 * kPadding + 4, 2 * kPadding);
}

void KanbanHoverHint::paintEvent(QPaintEvent*)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.inverseSurface);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.setPen(scheme.onInverseSurface);
    // Drawn as plain text: a title is shown as typed, never read as markup.
    painter.drawText(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::TextWordWrap, message_);
}

} // namespace quillory
