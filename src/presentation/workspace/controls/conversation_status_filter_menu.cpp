/*
 * Builds the dropdown for choosing which statuses a filter lets through: shortcut chips on top and
 * one checkable row per status below. `selection_` is the single source of truth; chips and rows
 * hold only a displayed copy that `refresh()` writes. Each click computes a new filter from
 * `selection_` and passes it to `updateFilter()`, which stores it, refreshes the controls and then
 * emits `filterChanged`. A chip also asks for the menu to close, while a row leaves it open for
 * further toggling. `showUnder()` places the menu in a dropdown surface, whose height has to be
 * estimated before the menu is laid out.
 */
#include "presentation/workspace/controls/conversation_status_filter_menu.h"

#include "presentation/appearance/anchored_dropdown_surface.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "application/services/theme/app_theme_data.h"
#include "application/workspace/controls/conversation_status_filter_shortcut.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/widgets/flow_layout.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

constexpr int kChipSpacing = 6;
constexpr int kSectionSide = 12;
constexpr int kSectionVertical = 8;

// Both the chips and the height estimate take their font from here, so a change of style or weight
// reaches both. Without a widget the application's default font is the base.
QFont chipFont(const QWidget* widget)
{
    return AppTypography::font(AppTextStyle::labelSmall, widget ? widget->font() : QFont(), 600);
}

// Down and Up move through the menu's controls in order, chips first.
class MenuButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Handled keys return without reaching the base class, and the event stays accepted, so it
    // doesn't travel on to the parent. Other keys, such as Space, keep the usual button behaviour.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            focusNextPrevChild(event->key() == Qt::Key_Down);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // `click()` emits `clicked`, so the keyboard takes the same path as the mouse.
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// A pill-shaped button for one shortcut. It keeps its own copy of the shortcut, which the menu
// asks both what a click yields and whether the chip counts as active.
class Chip final : public MenuButton {
public:
    Chip(ConversationStatusFilterShortcut option, QWidget* parent)
        : MenuButton(parent)
        , option_(std::move(option))
    {
        // Before anything that could make Qt build the chip's interface.
        AccessibleTraits::setRole(*this, QAccessible::MenuItem);
        AccessibleTraits::setChecked(*this, false);
        setText(option_.label);
        setObjectName(QStringLiteral("conversation-status-filter-shortcut-") + option_.id);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(chipFont(parent));
    }

    // Sets the painted and the accessible state together; changing `active_` alone would leave
    // screen readers with the old state.
    void setActive(bool active)
    {
        active_ = active;
        AccessibleTraits::setChecked(*this, active);
        update();
    }
    bool isActive() const { return active_; }
    const ConversationStatusFilterShortcut& option() const { return option_; }

    // Measured with the widget's own font, not the bold one used for an active chip, so chips
    // don't change size or wrap differently when toggled. The 16 and 8 of padding are repeated in
    // `estimatedChipSectionHeight()` and have to change there too.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 16, int(std::ceil(metrics.height())) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the 1 pixel outline covers whole pixels and isn't cut off
        // at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QFont text = font();
        if (active_) {
            painter.setPen(QPen(theme.tokens.activeFilterBorder, 1));
            painter.setBrush(theme.tokens.activeFilterBackground);
            text.setWeight(QFont::Bold);
        } else {
            painter.setPen(QPen(theme.scheme.outlineVariant, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // The focus ring goes over the normal outline, so an active chip keeps its fill while
        // focused.
        if (hasFocus()) {
            painter.setPen(QPen(theme.scheme.primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        painter.setFont(text);
        painter.setPen(active_ ? theme.tokens.activeFilterForeground : theme.scheme.primary);
        painter.drawText(rect(), Qt::AlignCenter, this->text());
    }

private:
    ConversationStatusFilterShortcut option_;
    bool active_ = false;
};

// One status with its colour dot, name and check box. The row never flips its own check mark: a
// click goes to the menu, and the mark changes when `refresh()` calls `setSelected()`.
class StatusRow final : public MenuButton {
public:
    StatusRow(QString status, QWidget* parent)
        : MenuButton(parent)
        , status_(std::move(status))
    {
        // Before anything that could make Qt build the row's interface.
        AccessibleTraits::setRole(*this, QAccessible::MenuItem);
        AccessibleTraits::setChecked(*this, false);
        setText(status_);
        setObjectName(QStringLiteral("conversation-status-filter-item-") + status_);
        setAccessibleName(status_);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The fixed height is what lets `estimatedHeight()` count rows without laying them out.
        setFixedSize(ConversationStatusFilterMenu::kWidth, ConversationStatusFilterMenu::kRowHeight);
    }

    const QString& status() const { return status_; }
    void setSelected(bool selected)
    {
        selected_ = selected;
        AccessibleTraits::setChecked(*this, selected);
        // The check box is only painted, so the state is also given in words for assistive tools.
        setAccessibleDescription(selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
        update();
    }
    bool isSelected() const { return selected_; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        hovered_ = true;
        update();
        MenuButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hovered_ = false;
        update();
        MenuButton::leaveEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus gets the same highlight as the pointer, so two rows can be highlighted at
        // once.
        if (hovered_ || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.tokens.subtleSelectionSurface);
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 8, 8);
        }
        const qreal centre = height() / 2.0;
        const QColor accent = AppAppearance::statusColorsOf(this).resolve(status_).accent;
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(12, centre - 5, 10, 10));
        painter.setPen(theme.scheme.onSurface);
        painter.setFont(AppTypography::font(AppTextStyle::bodySmall, font(), 600));
        // The name starts at 32, after the dot that ends at 22, and stops 38 pixels before the
        // right edge. The check box begins 28 pixels before that edge, which leaves 10 between
        // them.
        painter.drawText(QRectF(32, 0, width() - 32 - 12 - 18 - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         status_);
        // The check box at the end.
        const QRectF check(width() - 12 - 16, centre - 8, 16, 16);
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.scheme.primary);
            painter.drawRoundedRect(check, 3, 3);
            painter.setPen(QPen(theme.scheme.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Three points make the tick: from the middle left down to near the bottom centre,
            // then up to the top right.
            painter.drawPolyline(QPolygonF{QPointF(check.left() + 3.5, check.center().y()),
                                           QPointF(check.center().x() - 1, check.bottom() - 4),
                                           QPointF(check.right() - 3.5, check.top() + 4)});
        } else {
            painter.setPen(QPen(theme.scheme.hint(), 1.6));
            painter.setBrush(Qt::NoBrush);
            // The inset of 1 keeps the 1.6 wide outline inside the 16 pixel square that the filled
            // box covers.
            painter.drawRoundedRect(check.adjusted(1, 1, -1, -1), 3, 3);
        }
    }

private:
    QString status_;
    bool selected_ = false;
    bool hovered_ = false;
};

} // namespace

ConversationStatusFilterMenu::ConversationStatusFilterMenu(const ConversationStatusFilter& filter, QWidget* parent)
    : QWidget(parent)
    , selection_(filter)
{
    setObjectName(QStringLiteral("conversationStatusFilterMenu"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("conversationStatusFilterShortcuts"));
    auto* flow = new FlowLayout(section, kChipSpacing, kChipSpacing);
    flow->setContentsMargins(kSectionSide, kSectionVertical, kSectionSide, kSectionVertical);
    for (const ConversationStatusFilterShortcut& option : ConversationStatusFilterShortcut::options()) {
        auto* chip = new Chip(option, section);
        flow->addWidget(chip);
        chips_.push_back(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            // `selection_` is read at the time of the click, so the shortcut applies to the
            // current filter, not to the one the menu was opened with. The update comes before the
            // close request, so listeners hear of the new filter first.
            updateFilter(static_cast<Chip*>(chip)->option().apply(selection_));
            emit closeRequested();
        });
    }
    column->addWidget(section);
    const ConversationStatusFilter all = ConversationStatusFilter::all();
    for (const QString& status : all.statuses()) {
        auto* row = new StatusRow(status, this);
        column->addWidget(row);
        rows_.push_back(row);
        // The status is captured by value because `all`, which the loop refers to, ends with the
        // constructor.
        connect(row, &QAbstractButton::clicked, this, [this, status] { updateFilter(selection_.toggle(status)); });
    }
    column->addStretch(1);
    // Brings the controls in line with the initial filter without emitting `filterChanged`.
    refresh();
}

void ConversationStatusFilterMenu::focusFirstOption()
{
    // Needs at least one chip; `front()` on an empty container is undefined.
    chips_.front()->setFocus(Qt::PopupFocusReason);
}

void ConversationStatusFilterMenu::updateFilter(const ConversationStatusFilter& filter)
{
    // An unchanged filter emits nothing. A chip that leads to the current selection therefore
    // closes the menu without reporting a change.
    if (filter == selection_) {
        return;
    }
    selection_ = filter;
    refresh();
    // Emitted last, so a listener that looks at the menu finds the selection and the controls
    // already up to date.
    emit filterChanged(selection_);
}

void ConversationStatusFilterMenu::refresh()
{
    for (QAbstractButton* chip : chips_) {
        // The cast holds because the constructor puts only `Chip` objects into `chips_`; `rows_`
        // likewise holds only `StatusRow` objects.
        auto* c = static_cast<Chip*>(chip);
        c->setActive(c->option().isActive(selection_));
        c->setAccessibleName(c->option().label + (c->isActive() ? QStringLiteral(" (active)") : QString()));
    }
    for (QAbstractButton* row : rows_) {
        auto* r = static_cast<StatusRow*>(row);
        r->setSelected(selection_.isSelected(r->status()));
    }
}

// Imitates the flow layout's wrapping: a chip joins the current row if it fits together with the
// spacing, otherwise it starts a new one. With 200 available, chips of 80, 90 and 70 give 80 + 6 +
// 90 = 176, then 176 + 6 + 70 = 252, so the third wraps. Two rows with a line height of 15 come to
// 8 + 2 * 23 + 6 + 8 = 68.
int ConversationStatusFilterMenu::estimatedChipSectionHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int lineHeight = int(std::ceil(metrics.boundingRect(QStringLiteral("Completed")).height()));
    const int available = kWidth - 2 * kSectionSide;
    int rows = 0;
    int rowWidth = 0;
    for (const ConversationStatusFilterShortcut& option : ConversationStatusFilterShortcut::options()) {
        const int chip = metrics.horizontalAdvance(option.label) + 16;
        if (rows == 0) {
            rows = 1;
            rowWidth = chip;
        } else if (rowWidth + kChipSpacing + chip > available) {
            ++rows;
            rowWidth = chip;
        } else {
            rowWidth += kChipSpacing + chip;
        }
    }
    return kSectionVertical + rows * (lineHeight + 8) + (rows - 1) * kChipSpacing + kSectionVertical;
}

int ConversationStatusFilterMenu::estimatedHeight() const
{
    // The 12 is the column's top and bottom margin of 6 each. The 5 stands for the status rows and
    // doesn't follow the list the constructor loops over, so it must be changed together with the
    // set of statuses.
    return estimatedChipSectionHeight(chipFont(this)) + 5 * kRowHeight + 12;
}

AnchoredDropdownSurface* ConversationStatusFilterMenu::showUnder(QWidget* anchor,
                                                                 const ConversationStatusFilter& filter,
                                                                 const QString& surfaceKey,
                                                                 const QList<QKeySequence>& dismissShortcuts)
{
    auto* menu = new ConversationStatusFilterMenu(filter);
    // The anchor's rectangle is expressed in its window's coordinates, not in those of its direct
    // parent.
    const QRect anchorRect(anchor->mapTo(anchor->window(), QPoint(0, 0)), anchor->size());
    AnchoredDropdownSurface* surface =
        AnchoredDropdownSurface::show(anchor, anchorRect, QStringLiteral("Task status filter menu"), menu, surfaceKey,
                                      kWidth, menu->estimatedHeight(), true, dismissShortcuts);
    // With the surface as context object, the connection ends when the surface is destroyed, so
    // the captured pointer isn't used afterwards.
    connect(menu, &ConversationStatusFilterMenu::closeRequested, surface, [surface] { surface->close(std::nullopt); });
    return surface;
}

} // namespace quillory
