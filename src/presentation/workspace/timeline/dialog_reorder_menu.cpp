/*
 * A popup window with two buttons that reports one choice and then deletes itself. The constructor
 * builds and sizes it, popup places it beside an anchor and shows it, and a click emits the choice
 * before closing. Whichever way it goes away, hiding it emits the closed signal, so after a choice
 * the listener gets both signals, the choice first.
 */
#include "presentation/workspace/timeline/dialog_reorder_menu.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory {

DialogReorderMenu::DialogReorderMenu(bool canMoveUp, bool canMoveDown, bool focusFirstOption, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("dialogReorderMenu"));
    AccessibleTraits::setRole(*this, QAccessible::PopupMenu);
    AccessibleTraits::markAsCover(*this);
    setAccessibleName(QStringLiteral("Prompt reorder menu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the menu, so it has to be created on the heap, and a caller must not keep
    // using its pointer after the closed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed before the mask, since the mask is cut from rect().
    setFixedSize(kWidth, kHeight);
    // Without a compositor a translucent window's clear corners show black; the window itself is
    // cut to the rounded card.
    setMask(QRegion(AppSurfacePainter::roundedPath(QRectF(rect()), kCornerRadius).toFillPolygon().toPolygon()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kPaddingV, 0, kPaddingV);
    layout->setSpacing(0);
    moveUp_ =
        addItem(QStringLiteral("Move up"), QStringLiteral("dialogReorderMenuItemMoveUp"), canMoveUp, Action::moveUp);
    moveDown_ = addItem(QStringLiteral("Move down"), QStringLiteral("dialogReorderMenuItemMoveDown"), canMoveDown,
                        Action::moveDown);
    layout->addWidget(moveUp_);
    layout->addWidget(moveDown_);
    if (focusFirstOption) {
        // A disabled button cannot take the focus, so the second item is tried when the first is
        // disabled; with both disabled nothing is focused.
        if (canMoveUp) {
            moveUp_->setFocus();
        } else if (canMoveDown) {
            moveDown_->setFocus();
        }
    }
}

QPushButton* DialogReorderMenu::addItem(const QString& label, const QString& objectName, bool enabled, Action action)
{
    auto* item = new QPushButton(label, this);
    item->setObjectName(objectName);
    AccessibleTraits::setRole(*item, QAccessible::MenuItem);
    item->setEnabled(enabled);
    item->setFixedSize(kWidth, kItemHeight);
    item->setFlat(true);
    item->setFont(AppTypography::font(AppTextStyle::bodyMedium, font()));
    item->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    PaletteStyleSheet::apply(item,
                             QStringLiteral("QPushButton { text-align: left; padding: 0 12px; border: none;"
                                            " background: transparent; color: palette(text); }"
                                            "QPushButton:disabled { color: palette(placeholder-text); }"
                                            "QPushButton:hover, QPushButton:focus { background: palette(midlight); }"));
    // The choice is emitted before close(), because closing hides the menu, which emits closed,
    // and schedules its deletion.
    connect(item, &QPushButton::clicked, this, [this, action] {
        emit chosen(action);
        close();
    });
    return item;
}

QPoint DialogReorderMenu::placement(const QRect& anchor, const QRect& bounds)
{
    // Bounds-relative, as the window is the menu's screen.
    const int width = bounds.width();
    const int height = bounds.height();
    const QRect local = anchor.translated(-bounds.topLeft());
    // Taken as left plus width because QRect::right() is one pixel less.
    const int right = local.left() + local.width();
    const int bottom = local.top() + local.height();
    // In a window narrower than the menu the upper limit would drop below the margin, and
    // std::clamp needs its limits in order; the same holds for maxTop.
    const int maxLeft = std::max(width - (kWidth + kMargin), kMargin);
    const int left = std::clamp(right - kWidth, kMargin, maxLeft);
    const int maxTop = std::max(height - (kHeight + kMargin), kMargin);
    int top = bottom + kAnchorGap;
    // Flips above the anchor when there is no room below. In bounds 800 high maxTop is 800 - 92 =
    // 708; an anchor from 700 to 732 would put the menu at 736, so it goes to 700 - 88 = 612.
    if (top > maxTop) {
        top = local.top() - (kHeight + kAnchorGap);
    }
    // No room above either: the menu goes as low as the bounds allow and may cover the anchor.
    if (top < kMargin) {
        top = maxTop;
    }
    top = std::clamp(top, kMargin, maxTop);
    return bounds.topLeft() + QPoint(left, top);
}

void DialogReorderMenu::popup(const QRect& anchor, const QRect& bounds)
{
    move(placement(anchor, bounds));
    show();
    raise();
    activateWindow();
}

void DialogReorderMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        QList<QPushButton*> enabled;
        for (QPushButton* item : {moveUp_, moveDown_}) {
            if (item->isEnabled()) {
                enabled.append(item);
            }
        }
        if (!enabled.isEmpty()) {
            // With neither item focused the index is -1 and either arrow goes to the first enabled
            // item. Otherwise the step is clamped, so the focus stops at the ends and does not
            // wrap round.
            const int current = int(enabled.indexOf(qobject_cast<QPushButton*>(focusWidget())));
            const int step = event->key() == Qt::Key_Down ? 1 : -1;
            const int next = current < 0 ? 0 : std::clamp(current + step, 0, int(enabled.size()) - 1);
            enabled.at(next)->setFocus();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogReorderMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = palette().color(QPalette::Base);
    const QColor outline = palette().color(QPalette::Mid);
    // The half-pixel inset keeps the one-pixel outline inside the window and on whole pixels.
    AppSurfacePainter::paintSurface(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, fill,
                                    outline, 1);
}

void DialogReorderMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Emitted from the hide event and not from the click or key handlers, so that a press outside,
    // which Qt answers by closing the popup, is reported as well.
    emit closed();
}

} // namespace quillory
