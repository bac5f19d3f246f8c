/*
 * Turns the stored project options into a dropdown menu each time it opens and reports the chosen
 * entry as a signal. The button and the shortcut both end in showMenu(), the shortcut by way of
 * the menu handle. A choice does not change the stored selection or the button's text: the
 * receiver of projectSelected has to hand the new state back through setOptions(). The menu
 * pointer doubles as the open flag, and sync() copies it to the button.
 */
#include "presentation/kanban/kanban_project_picker.h"

#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/kanban/kanban_picker_menu_handle.h"
#include "presentation/kanban/kanban_toolbar_captioned.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/workspace/controls/project_picker_menu_item.h"

#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillory {
namespace {

// The menu value of "All projects": a variant of another type than every project id's text.
QVariant allProjectsValue()
{
    // The type is what matters here, not the value: the finished handler reads a string as a
    // project id and anything else as all projects.
    return QVariant::fromValue(true);
}

QVariant valueOf(const std::optional<QString>& projectId)
{
    return projectId ? QVariant(*projectId) : allProjectsValue();
}

void paintFolder(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath path;
    // In a 16 by 16 box at the origin the body spans x 1 to 15 and y 4 to 14; the tab runs along y
    // 4 to x 6, then slopes down to (8, 6), where the folder's upper edge begins.
    const QRectF body = box.adjusted(1, 4, -1, -2);
    path.moveTo(body.left(), body.top());
    path.lineTo(body.left() + 5, body.top());
    path.lineTo(body.left() + 7, body.top() + 2);
    path.lineTo(body.right(), body.top() + 2);
    path.lineTo(body.right(), body.bottom());
    path.lineTo(body.left(), body.bottom());
    path.closeSubpath();
    painter.setPen(QPen(color, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

KanbanProjectPicker::KanbanProjectPicker(QWidget* parent)
    : QWidget(parent)
    , button_(new KanbanToolbarMenuButton(paintFolder))
    , menuHandle_(new KanbanPickerMenuHandle(*this, {
                                                        .isOpen = [this] { return isMenuOpen(); },
                                                        .openFromKeyboard = [this] { showMenu(); },
                                                        .close = [this] { menu_->close(std::nullopt); },
                                                    }))
{
    setObjectName(QStringLiteral("workspaceKanbanProjectPickerControl"));
    button_->setObjectName(QStringLiteral("workspaceKanbanProjectPicker"));
    setFaceWidthLimit(kMaximumFaceWidth);
    kanbanToolbarCaptioned(this, QStringLiteral("Project"), button_);
    connect(button_, &QAbstractButton::clicked, this, &KanbanProjectPicker::showMenu);
    // The text is set before sync(), which builds the accessible name from it.
    button_->setText(QStringLiteral("All projects"));
    sync();
}

void KanbanProjectPicker::setOptions(std::vector<ConversationKanbanProjectOption> options,
                                     std::optional<QString> selectedProjectId, QString selectedLabel)
{
    options_ = std::move(options);
    selectedProjectId_ = std::move(selectedProjectId);
    button_->setText(selectedLabel);
    sync();
}

void KanbanProjectPicker::setFaceWidthLimit(int width)
{
    // A limit of 100 becomes 140, 180 stays as it is and 300 becomes 240, so callers may pass
    // whatever room they computed, even a negative one.
    button_->setMaximumWidth(std::clamp(width, kMinimumFaceWidth, kMaximumFaceWidth));
}

void KanbanProjectPicker::sync()
{
    button_->setSelected(selectedProjectId_.has_value());
    button_->setMenuOpen(isMenuOpen());
    button_->setAccessibleName(QStringLiteral("Project: ") + button_->text());
    button_->updateGeometry();
}

void KanbanProjectPicker::showMenu()
{
    // A second menu would replace the pointer to the first, and a button that is not visible gives
    // no useful place to anchor one.
    if (isMenuOpen() || !button_->isVisible()) {
        return;
    }
    std::vector<AnchoredDropdownMenuEntry> entries;
    for (const ConversationKanbanProjectOption& option : options_) {
        ProjectPickerMenuEntry entry{
            .kind = option.id ? ProjectPickerMenuEntry::Kind::project : ProjectPickerMenuEntry::Kind::allProjects,
            .value = option.id.value_or(QString()),
            .label = option.label,
            .isSelected = option.id == selectedProjectId_,
        };
        // The entry for all projects has no id and is left without counts.
        if (option.id) {
            entry.counts = ProjectConversationCounts{option.conversationCount, option.activeConversationCount};
        }
        const QString key =
            QStringLiteral("workspaceKanbanProjectMenuItem-") + option.id.value_or(QStringLiteral("__all__"));
        entries.push_back({valueOf(option.id), new ProjectPickerMenuItem(entry), key});
    }
    AnchoredDropdownMenuOptions options;
    options.menuKey = QStringLiteral("workspaceKanbanProjectMenu");
    options.menuWidth = 260;
    options.itemHeight = 36;
    options.alignEndToAnchor = true;
    options.initialFocusedValue = valueOf(selectedProjectId_);
    // Qt maps CTRL to the Command key and META to the Control key on macOS, so both forms are
    // listed.
    options.dismissShortcuts = {QKeySequence(Qt::CTRL | Qt::Key_5), QKeySequence(Qt::META | Qt::Key_5)};
    // The anchor is the button's rectangle in the coordinates of the top-level window.
    const QRect anchor(button_->mapTo(window(), QPoint(0, 0)), button_->size());
    menu_ = AnchoredDropdownMenu::show(this, anchor, QStringLiteral("Kanban project menu"), entries, options);
    if (menu_.isNull()) {
        return;
    }
    connect(menu_, &AnchoredDropdownSurface::finished, this, [this](const std::optional<QVariant>& value) {
        // Cleared before sync() so that the button is drawn as closed, and before the signal so
        // that a receiver calling setOptions() already finds the menu closed.
        menu_.clear();
        sync();
        // No value means the menu ended without a choice, so nothing is reported.
        if (!value) {
            return;
        }
        if (value->typeId() == QMetaType::QString) {
            emit projectSelected(value->toString());
        } else {
            emit projectSelected(std::nullopt);
        }
    });
    sync();
}

void KanbanProjectPicker::toggleMenu()
{
    menuHandle_->toggleMenu();
}

} // namespace quillory
