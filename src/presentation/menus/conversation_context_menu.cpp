/*
 * Runs a pop-up over a whole window, a main list with at most one submenu, and reports one pick or
 * a dismissal. The constructor fills and places both cards; show() then makes the layer visible
 * and settles the focus. Hover, activation and the close timer change openSubmenu_, after which
 * buildSubmenu() refills the second card and place() recomputes the rectangles. Pointer events on
 * rows and cards arrive through an event filter, which has to be put on again after each rebuild.
 * Picks and dismissals end in close(), which restores the focus, emits finished() and schedules
 * the deletion.
 */
#include "presentation/menus/conversation_context_menu.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "application/services/theme/app_contrast.h"
#include "core/conversation_priority.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/dropdown_row.h"
#include "presentation/menus/conversation_context_menu_placement.h"
#include "presentation/menus/menu_row_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {
namespace {

using Placement = ConversationContextMenuPlacement;

// One surface of the menu: the scheme's surface colour, 12 px corners and a 1 px outline.
class MenuCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Presses between the rows stay on the card and never close the menu.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // The radius of 12 is repeated where ConversationContextMenu::paintEvent() draws the shadow;
    // the two must stay equal for the shadow to follow the corners.
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        AppSurfacePainter::paintSurface(painter, rect(), 12, theme.scheme.surface, theme.scheme.outlineVariant, 1);
    }
};

// The scroll area fills the card without margins, so a list taller than its card scrolls
// vertically. The viewport does not fill itself, which leaves the surface painted by the card
// visible behind the rows.
QScrollArea* cardScroll(QWidget* card)
{
    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

// Puts a fresh, empty list into the scroll area. QScrollArea::setWidget() deletes the widget it
// held before, so a rebuild drops the old rows and their connections; no pointer to a row may be
// kept across it.
QWidget* rowList(QScrollArea* scroll)
{
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, Placement::kListPadding, 0, Placement::kListPadding);
    layout->setSpacing(0);
    scroll->setWidget(list);
    // setWidget() switches autoFillBackground on for the list, so it is turned off again after the
    // call; otherwise the list would cover the card's surface.
    list->setAutoFillBackground(false);
    return list;
}

// The fixed row size uses the constants the placement multiplies by the entry count, so the
// computed card height matches the rows laid out here. `list` must come from rowList(), as the
// cast relies on its QVBoxLayout.
DropdownRow* addRow(QWidget* list, MenuRowView* view, const QString& key)
{
    auto* row = new DropdownRow(view, 12, 0, 8, list);
    row->setObjectName(key);
    row->setFixedSize(Placement::kWidth, Placement::kRowHeight);
    static_cast<QVBoxLayout*>(list->layout())->addWidget(row);
    return row;
}

QString submenuKey(ConversationSubmenu submenu)
{
    switch (submenu) {
    case ConversationSubmenu::project:
        return QStringLiteral("project");
    case ConversationSubmenu::priority:
        return QStringLiteral("priority");
    case ConversationSubmenu::taskStatus:
        return QStringLiteral("taskStatus");
    case ConversationSubmenu::markAllPrompts:
        return QStringLiteral("markAllPrompts");
    }
    return {};
}

// Takes the distance from Qt::Key_0, so Key_3 gives 3. Auto-repeat gives none: a key still held
// down when the submenu opens cannot pick a priority.
std::optional<int> priorityDigit(const QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        return std::nullopt;
    }
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_5) {
        return key - Qt::Key_0;
    }
    return std::nullopt;
}

} // namespace

// Makes the menu a child of `context`'s window and moves the focus into it, since its key handling
// depends on that. `context` must not be null. The returned pointer dangles some time after
// close(), so a caller that keeps it needs a QPointer.
ConversationContextMenu* ConversationContextMenu::show(QWidget* context, const QPoint& position,
                                                       ConversationMenuTask task, std::vector<Project> projects,
                                                       Options options)
{
    auto* menu =
        new ConversationContextMenu(context->window(), position, std::move(task), std::move(projects), options);
    // The static show() hides QWidget's own, hence the qualified call.
    menu->QWidget::show();
    menu->raise();
    // The menu takes the focus itself unless one of its children already has it. isAncestorOf() is
    // false for null, so this also covers an application without a focus widget.
    if (menu->focusWidget() == nullptr || !menu->isAncestorOf(QApplication::focusWidget())) {
        menu->setFocus(Qt::PopupFocusReason);
    }
    if (options.focusFirstOption) {
        QWidget* first = nullptr;
        // An initial submenu that has no entry in the main list leaves its card hidden. Neither
        // branch then finds a row, and the focus stays where it was put above.
        if (menu->openSubmenu_ && menu->submenuCard_->isVisible()) {
            first = menu->submenuCard_->findChild<DropdownRow*>();
        } else if (!menu->openSubmenu_) {
            first = menu->mainCard_->findChild<DropdownRow*>();
        }
        if (first != nullptr) {
            first->setFocus(Qt::PopupFocusReason);
        }
    }
    return menu;
}

ClosedResult<std::optional<ConversationMenuSelection>> ConversationContextMenu::closed(ConversationContextMenu* menu)
{
    using Value = std::optional<ConversationMenuSelection>;
    return ClosedResult<Value>(menu, [](QObject* object, std::function<void(Value)> done) {
        return QObject::connect(static_cast<ConversationContextMenu*>(object), &ConversationContextMenu::finished,
                                std::move(done));
    });
}

// Members are initialised in declaration order: entries_ reads task_, and each scroll area needs
// its card, so keep that order in the header. previousFocus_ is read here, before show() moves the
// focus, so that close() can give it back.
ConversationContextMenu::ConversationContextMenu(QWidget* window, const QPoint& position, ConversationMenuTask task,
                                                 std::vector<Project> projects, Options options)
    : QWidget(window)
    , window_(window)
    , position_(position)
    , task_(std::move(task))
    , projects_(std::move(projects))
    , entries_(ConversationContextMenuModel::mainEntries(task_))
    , openSubmenu_(options.initialSubmenu)
    , mainCard_(new MenuCard(this))
    , submenuCard_(new MenuCard(this))
    , mainScroll_(cardScroll(mainCard_))
    , submenuScroll_(cardScroll(submenuCard_))
    , closeTimer_(new QTimer(this))
    , previousFocus_(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("conversationContextMenu"));
    setAccessibleName(QStringLiteral("Task menu"));
    AccessibleTraits::setRole(*this, QAccessible::PopupMenu);
    AccessibleTraits::markAsCover(*this);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    mainCard_->setObjectName(QStringLiteral("conversationContextMenuMain"));
    submenuCard_->setObjectName(QStringLiteral("conversationContextMenuSubmenu"));
    // watchChildren() covers descendants only, so the card needs a filter of its own for the Enter
    // and Leave that stop and start the closing delay.
    submenuCard_->installEventFilter(this);
    closeTimer_->setSingleShot(true);
    closeTimer_->setInterval(kSubmenuCloseDelayMs);
    // With openSubmenu_ cleared first, buildSubmenu() empties and hides the card and place() asks
    // for the main list alone.
    connect(closeTimer_, &QTimer::timeout, this, [this] {
        if (!closed_ && openSubmenu_) {
            openSubmenu_.reset();
            buildSubmenu(false);
            place();
        }
    });
    // The layer is in no layout of the window, so it follows the window's size through this
    // filter.
    window->installEventFilter(this);
    buildMain();
    buildSubmenu(false);
    place();
}

// Must run after rows are added, as findChildren() returns only what exists at that moment.
void ConversationContextMenu::watchChildren(QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        // The scroll area and its viewport outlive a rebuild and come by here again; removing
        // first keeps a single filter on each.
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

// An action row closes the menu with its pick; any other row opens its submenu and focuses the
// first option there. An entry without an action must therefore carry a submenu, which is
// dereferenced unchecked.
void ConversationContextMenu::buildMain()
{
    QWidget* list = rowList(mainScroll_);
    for (const ConversationMainMenuEntry& entry : entries_) {
        const QString key = entry.action
                                ? QStringLiteral("conversationContextMenuItem-") + entry.label
                                : QStringLiteral("conversationContextMenuSubmenu-") + submenuKey(*entry.submenu);
        auto* view = new MenuRowView(entry.label, std::nullopt, {.chevron = entry.submenu.has_value()});
        DropdownRow* row = addRow(list, view, key);
        row->setAccessibleName(entry.label);
        if (entry.action) {
            connect(row, &DropdownRow::activated, this,
                    [this, action = *entry.action] { close(ConversationMenuSelection{.action = action}); });
        } else {
            const ConversationSubmenu submenu = *entry.submenu;
            // eventFilter() recognises submenu rows by this property and reads the enum value back
            // from it.
            row->setProperty("submenu", int(submenu));
            connect(row, &DropdownRow::activated, this, [this, submenu] { openSubmenuOf(submenu, true); });
        }
    }
    static_cast<QVBoxLayout*>(list->layout())->addStretch(1);
    watchChildren(mainCard_);
}

// Replaces the rows even when no submenu is open, which leaves an empty list. The card is shown
// only if the open submenu also has an entry in the main list, since it is placed beside that
// entry.
void ConversationContextMenu::buildSubmenu(bool focusFirstRow)
{
    QWidget* list = rowList(submenuScroll_);
    const bool shown = openSubmenu_ && ConversationContextMenuModel::entryIndexOf(entries_, *openSubmenu_).has_value();
    if (shown) {
        const StatusColorResolver statusColors = AppAppearance::statusColorsOf(this);
        DropdownRow* first = nullptr;
        int index = 0;
        for (const ConversationSubmenuRow& item :
             ConversationContextMenuModel::submenuRows(*openSubmenu_, task_, projects_)) {
            std::optional<QColor> labelColor;
            if (item.priority) {
                // Here the accent colours the label text itself, so it is first passed through the
                // contrast helper against the card's surface colour.
                labelColor =
                    AppContrast::readable(QColor::fromRgba(ConversationPriority::accentColorHex(*item.priority)),
                                          AppAppearance::themeOf(this).scheme.surface, AppContrast::textMinimum);
            }
            MenuRowView::Trailing trailing{.check = item.checked};
            if (item.status) {
                trailing.dot = statusColors.resolve(*item.status).accent;
            }
            auto* view = new MenuRowView(item.label, labelColor, trailing);
            // The index starts at 0 in each submenu: the second priority option is named
            // conversationContextMenuOption-priority-1.
            DropdownRow* row =
                addRow(list, view,
                       QStringLiteral("conversationContextMenuOption-%1-%2").arg(submenuKey(*openSubmenu_)).arg(index));
            row->setAccessibleName(item.label);
            AccessibleTraits::setChecked(*row, item.checked);
            // The selection is copied into the lambda because `item` lives for one pass of the
            // loop only.
            connect(row, &DropdownRow::activated, this, [this, selection = item.selection] { close(selection); });
            if (first == nullptr) {
                first = row;
            }
            ++index;
        }
        if (focusFirstRow && first != nullptr) {
            first->setFocus(Qt::PopupFocusReason);
        }
    }
    static_cast<QVBoxLayout*>(list->layout())->addStretch(1);
    submenuCard_->setVisible(shown);
    watchChildren(submenuCard_);
}

// Has to run after each change of openSubmenu_ or of the window's size. Row counts come from the
// model, not from the widgets. An open submenu without a main entry gets no rectangle, and its
// hidden card keeps the old one.
void ConversationContextMenu::place()
{
    if (window_ == nullptr) {
        return;
    }
    setGeometry(window_->rect());
    const std::optional<int> entryIndex =
        openSubmenu_ ? ConversationContextMenuModel::entryIndexOf(entries_, *openSubmenu_) : std::nullopt;
    const int submenuRows =
        openSubmenu_ ? int(ConversationContextMenuModel::submenuRows(*openSubmenu_, task_, projects_).size()) : 0;
    const Placement::Result placed = Placement::place(size(), position_, int(entries_.size()), entryIndex, submenuRows);
    mainCard_->setGeometry(placed.main);
    if (placed.submenu) {
        submenuCard_->setGeometry(*placed.submenu);
        submenuCard_->raise();
    }
    // This layer paints the shadows from the cards' geometry, so a moved or hidden card calls for
    // a repaint here.
    update();
}

// Stops a pending close first, whichever submenu is asked for. If that one is already open, its
// rows are kept and at most the focus moves; a different one replaces the rows and is placed anew.
void ConversationContextMenu::openSubmenuOf(ConversationSubmenu submenu, bool focusFirstRow)
{
    closeTimer_->stop();
    if (openSubmenu_ == submenu) {
        if (focusFirstRow) {
            if (auto* first = submenuCard_->findChild<DropdownRow*>()) {
                first->setFocus(Qt::TabFocusReason);
            }
        }
        return;
    }
    // The focus may sit in the submenu that goes; keep it on the menu.
    if (isInSubmenu(focusWidget())) {
        setFocus(Qt::OtherFocusReason);
    }
    openSubmenu_ = submenu;
    buildSubmenu(focusFirstRow);
    place();
}

// Starting a running timer restarts it, so the delay counts from the last Leave.
void ConversationContextMenu::scheduleSubmenuClose()
{
    closeTimer_->start();
}

// False for the card itself, as a widget is not its own ancestor.
bool ConversationContextMenu::isInSubmenu(const QWidget* widget) const
{
    return widget != nullptr && submenuCard_->isAncestorOf(widget);
}

// A second call returns at once, so finished() is emitted at most one time however the ways out
// overlap.
void ConversationContextMenu::close(const std::optional<ConversationMenuSelection>& selection)
{
    if (closed_) {
        return;
    }
    closed_ = true;
    closeTimer_->stop();
    // Qt passes the focus on when the widget holding it is hidden, so the earlier focus is
    // restored after hide(), not before. previousFocus_ reads null if that widget has since been
    // destroyed.
    hide();
    if (previousFocus_ != nullptr) {
        previousFocus_->setFocus(Qt::PopupFocusReason);
    }
    emit finished(selection);
    // Deferred, because close() can run inside a signal or event of one of the menu's own rows,
    // which must outlive that call.
    deleteLater();
}

// The lambda captures the window and the position but not `this`, as the menu may be deleted
// before it runs.
void ConversationContextMenu::dismissAndForwardSecondaryPress(const QPoint& windowPosition)
{
    QPointer<QWidget> window = window_;
    close(std::nullopt);
    // One frame later, once the menu is gone, the press reaches what lies under the pointer.
    QTimer::singleShot(0, window, [window, windowPosition] {
        if (window == nullptr) {
            return;
        }
        // childAt() gives null over bare window area; the window itself then receives the press.
        QWidget* target = window->childAt(windowPosition);
        if (target == nullptr) {
            target = window;
        }
        const QPointF local = target->mapFrom(window, windowPosition);
        const QPointF global = window->mapToGlobal(windowPosition);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // The right button is the one that changed, while the set of buttons still held is now
        // empty.
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

// Consumes right presses on the rows and cards; Enter and Leave only steer the submenu and are
// passed on.
bool ConversationContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The window already has its new size when Resize arrives, so place() can read it from the
    // rectangle.
    if (watched == window_ && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    // Between close() and the deferred deletion the widgets can still get events, which must not
    // open a submenu or dismiss again.
    if (closed_ || watched == window_) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && widget != nullptr) {
            // The event's position is relative to the widget that was hit; window coordinates stay
            // valid after the menu is gone.
            dismissAndForwardSecondaryPress(widget->mapTo(window_, mouse->position().toPoint()));
            return true;
        }
        break;
    }
    case QEvent::Enter:
        if (watched == submenuCard_) {
            if (openSubmenu_) {
                // Asks for the submenu that is already open, whose sole effect is to stop the
                // close timer.
                openSubmenuOf(*openSubmenu_, false);
            }
        } else if (widget != nullptr && widget->property("submenu").isValid()) {
            openSubmenuOf(ConversationSubmenu(widget->property("submenu").toInt()), false);
        }
        break;
    case QEvent::Leave:
        // Leaving a submenu row for the card starts the 120 ms, and entering the card within them
        // stops the timer again. The way back to the row works the same.
        if (watched == submenuCard_ || (widget != nullptr && widget->property("submenu").isValid())) {
            scheduleSubmenuClose();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Digits count only while the focus is inside the open priority submenu. Other keys are accepted
// without effect, so they do not travel on to the window behind.
void ConversationContextMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    // The menu's own focus child: the application may not count the window as active.
    if (openSubmenu_ == ConversationSubmenu::priority && isInSubmenu(focusWidget())) {
        if (const std::optional<int> digit = priorityDigit(event)) {
            close(ConversationMenuSelection{.action = ConversationAction::priority, .priority = *digit});
            return;
        }
    }
    event->accept();
}

// Every button dismisses, but only the right one is replayed below; a left press outside is used
// up by closing the menu.
void ConversationContextMenu::mousePressEvent(QMouseEvent* event)
{
    // Presses on the cards never get here (the cards take them); this is the layer beside them.
    event->accept();
    if (event->button() == Qt::RightButton) {
        dismissAndForwardSecondaryPress(mapTo(window_, event->position().toPoint()));
        return;
    }
    close(std::nullopt);
}

// The shadows fall outside the cards' rectangles, where a card cannot paint, so the layer draws
// them beneath its children.
void ConversationContextMenu::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppSurfacePainter::paintShadow(painter, mainCard_->geometry(), 12, theme.panelShadow());
    if (submenuCard_->isVisible()) {
        AppSurfacePainter::paintShadow(painter, submenuCard_->geometry(), 12, theme.panelShadow());
    }
}

} // namespace quillory
