/*
 * Shows a section's title as a label and paints the rest, the optional chevron and the fading
 * line, starting from the label's right edge. Mouse, keys and the activated() signal all end in
 * toggle(), which changes the state through setExpanded() and then emits toggled(); a header that
 * isn't expandable reacts to none of them. setExpanded() keeps the flag, the accessible state and
 * the painted chevron in step.
 */
#include "presentation/workspace/drawer/drawer_section_separator.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/shared/accessibility/accessible_traits.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quillory {

DrawerSectionSeparator::DrawerSectionSeparator(const QString& key, const QString& title, bool expandable,
                                               QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(title, this))
    , expandable_(expandable)
{
    setObjectName(key);
    setAccessibleName(title);
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = AppTypography::font(AppTextStyle::labelSmall, font(), 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.35);
    title_->setFont(titleFont);
    applyTitleColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 10, 0, 2);
    row->setSpacing(8);
    // The title keeps its natural width, as the stretch takes the rest, so its right edge tells
    // paintEvent() where the free room begins.
    row->addWidget(title_);
    // Room for the chevron and the line, which are painted.
    row->addStretch(1);
    setMinimumHeight(28);
    if (expandable_) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        AccessibleTraits::setRole(*this, QAccessible::Button);
        AccessibleTraits::setChecked(*this, false);
        AccessibleTraits::setExpanded(*this, false);
        setAccessibleDescription(QStringLiteral("Collapsed"));
        connect(this, &DrawerSectionSeparator::activated, this, &DrawerSectionSeparator::toggle);
    }
}

void DrawerSectionSeparator::applyTitleColor()
{
    // The label gets its own copy of the theme's colour, made slightly transparent, so a new theme
    // does not reach it by itself; changeEvent() calls this again for that. Only the label's
    // palette is changed, so this widget gets no palette event from it and the two do not call
    // each other without end.
    QPalette muted = title_->palette();
    QColor text = AppAppearance::themeOf(this).scheme.onSurfaceVariant;
    text.setAlphaF(0.92);
    muted.setColor(QPalette::WindowText, text);
    title_->setPalette(muted);
}

void DrawerSectionSeparator::changeEvent(QEvent* event)
{
    // The header may be built before it joins the window, and the theme may change while it is
    // shown; either arrives as a new palette from above.
    if (event->type() == QEvent::PaletteChange) {
        applyTitleColor();
    }
    QWidget::changeEvent(event);
}

QString DrawerSectionSeparator::title() const
{
    return title_->text();
}

void DrawerSectionSeparator::setExpanded(bool expanded)
{
    expanded_ = expanded;
    if (expandable_) {
        AccessibleTraits::setChecked(*this, expanded_);
        AccessibleTraits::setExpanded(*this, expanded_);
        setAccessibleDescription(expanded_ ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    }
    update();
}

void DrawerSectionSeparator::toggle()
{
    // The state changes before the signal, so a receiver that asks isExpanded() gets the new
    // value.
    setExpanded(!expanded_);
    emit toggled(expanded_);
}

void DrawerSectionSeparator::keyPressEvent(QKeyEvent* event)
{
    if (expandable_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawerSectionSeparator::mouseReleaseEvent(QMouseEvent* event)
{
    if (expandable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggle();
    }
}

void DrawerSectionSeparator::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = title_->geometry().right() + 8;
    const qreal y = title_->geometry().center().y() + 0.5;
    if (expandable_) {
        painter.setPen(QPen(theme.scheme.onSurfaceVariant, 1.6));
        const qreal cx = x + 9;
        // The sign turns the chevron over: collapsed, its tip is 2.5 px below `y`; expanded, 2.5
        // px above.
        const qreal dy = expanded_ ? -2.5 : 2.5;
        painter.drawLine(QPointF(cx - 4, y - dy), QPointF(cx, y + dy));
        painter.drawLine(QPointF(cx, y + dy), QPointF(cx + 4, y - dy));
        // With the title ending at x = 100, the chevron spans 113 to 121 and the line starts at
        // 134; without a chevron it starts at 108.
        x += 18 + 8;
    }
    QColor from = theme.scheme.outline;
    QColor to = from;
    from.setAlphaF(0.30);
    to.setAlphaF(0.06);
    QLinearGradient line(x, 0, width(), 0);
    line.setColorAt(0, from);
    line.setColorAt(1, to);
    painter.fillRect(QRectF(x, y, width() - x, 1), line);
}

} // namespace quillory
