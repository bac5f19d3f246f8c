/*
 * Lays out and paints a button with two wrapped texts, one above the other. labelRect() and
 * descriptionRect() work out where the texts go for a given width; heightForWidth() and
 * paintEvent() both rely on them, so the height asked of the layout matches what is drawn. No
 * rectangle is stored, so a new width or font is taken into account at the next call.
 */
#include "presentation/workspace/sync/sync_repair_choice_button.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/dialogs/app_dialog.h"

#include <QPainter>

#include <algorithm>

namespace quillory {
namespace {

constexpr int kPadding = 14;
constexpr int kGap = 3;
constexpr int kMinimumHeight = 68;
// Used for measuring and for painting alike; if the two differed, lines could wrap differently
// from the measured height and be cut off.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

SyncRepairChoiceButton::SyncRepairChoiceButton(const QString& key, const QString& label, const QString& description,
                                               bool primary, QWidget* parent)
    : QAbstractButton(parent)
    , description_(description)
    , primary_(primary)
{
    setObjectName(key);
    setText(label);
    setAccessibleName(label);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont SyncRepairChoiceButton::labelFont() const
{
    QFont bold = font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    return bold;
}

QFont SyncRepairChoiceButton::descriptionFont() const
{
    QFont small = font();
    small.setPixelSize(12);
    return small;
}

// Measures the label in a box 10000 px high, so that wrapping is limited by the width alone. A
// button 240 wide leaves 240 - 28 = 212 for the text. The lower limit of 1 keeps the box valid
// when the button is narrower than its padding.
QRect SyncRepairChoiceButton::labelRect(int width) const
{
    const int inner = std::max(1, width - 2 * kPadding);
    const QRect bounds = QFontMetrics(labelFont()).boundingRect(QRect(0, 0, inner, 10000), kTextFlags, text());
    return {kPadding, kPadding, inner, bounds.height()};
}

QRect SyncRepairChoiceButton::descriptionRect(int width) const
{
    const QRect label = labelRect(width);
    const QRect bounds =
        QFontMetrics(descriptionFont()).boundingRect(QRect(0, 0, label.width(), 10000), kTextFlags, description_);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A label 17 high
    // starting at 14 ends at row 30, so the description starts at 34.
    return {kPadding, label.bottom() + 1 + kGap, label.width(), bounds.height()};
}

// The description is the lowest item, so its end plus the padding gives the height. With a
// description from 34 that is 15 high the sum is 63 and the minimum of 68 wins; at 30 high the
// result is 78.
int SyncRepairChoiceButton::heightForWidth(int width) const
{
    return std::max(kMinimumHeight, descriptionRect(width).bottom() + 1 + kPadding);
}

QSize SyncRepairChoiceButton::sizeHint() const
{
    // The height is worked out for the width the button has now, taken as at least 240; 520 stands
    // in while the width is 0.
    const int width = std::max(240, this->width() > 0 ? this->width() : 520);
    return {width, heightForWidth(width)};
}

QSize SyncRepairChoiceButton::minimumSizeHint() const
{
    return {240, kMinimumHeight};
}

void SyncRepairChoiceButton::paintEvent(QPaintEvent*)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the 1 px outline falls on whole pixels and stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor label = scheme.primary;
    QColor description = scheme.onSurfaceVariant;
    if (primary_) {
        QColor fill = AppDialog::filledButtonFill(scheme, false);
        // Pressed is tested before hovered, as the pointer is usually over the button during a
        // press.
        if (isDown()) {
            fill = fill.darker(112);
        } else if (underMouse()) {
            fill = fill.lighter(106);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        label = scheme.onPrimary;
        description = scheme.onPrimary;
        description.setAlphaF(0.82);
    } else {
        QColor hover = scheme.primary;
        // At rest the alpha is 0, so just the outline shows.
        hover.setAlphaF(isDown() ? 0.12 : (underMouse() ? 0.06 : 0));
        painter.setBrush(hover);
        painter.setPen(QPen(scheme.outline, 1));
    }
    painter.drawRoundedRect(box, 12, 12);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        // The ring lies inside the button, so on the filled one it takes the text colour to stand
        // out from the fill.
        painter.setPen(QPen(primary_ ? scheme.onPrimary : scheme.primary, 2));
        painter.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 10, 10);
    }
    painter.setFont(labelFont());
    painter.setPen(label);
    painter.drawText(labelRect(width()), kTextFlags, text());
    painter.setFont(descriptionFont());
    painter.setPen(description);
    painter.drawText(descriptionRect(width()), kTextFlags, description_);
}

} // namespace quillory
