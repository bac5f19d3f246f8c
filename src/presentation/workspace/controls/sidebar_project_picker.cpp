/*
 * Shows the model's current scope on a split button and opens the project menu from either half.
 * showMenu() builds the rows afresh from the model, and the surface's finished signal brings back
 * the chosen value, which becomes one of two outgoing signals. The picker never changes the scope
 * itself: the label moves on only when the model reports a change. menu_ is the only record of an
 * open menu, and sync() derives the arrow from it.
 */
#include "presentation/workspace/controls/sidebar_project_picker.h"

#include "application/workspace/controls/sidebar_project_picker_model.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/shared/app_split_button_surface.h"
#include "presentation/workspace/controls/project_picker_menu_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory {

// label_ is created inside primary_, so primary_ must stay declared before it. surface_ is set in
// the body because it needs both finished buttons.
SidebarProjectPicker::SidebarProjectPicker(SidebarProjectPickerModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , primary_(new QToolButton)
    , label_(new QLabel(primary_))
    , menuButton_(new QToolButton)
{
    setObjectName(QStringLiteral("workspaceProjectPicker"));
    setToolTip(QStringLiteral("Select a project"));
    primary_->setObjectName(QStringLiteral("workspaceProjectPickerPrimaryButton"));
    primary_->setAutoRaise(true);
    primary_->setCursor(Qt::PointingHandCursor);
    primary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    primary_->setMinimumHeight(34);
    label_->setObjectName(QStringLiteral("workspaceProjectPickerLabel"));
    // Project names are shown literally; with automatic format detection a name containing markup
    // could be rendered as rich text.
    label_->setTextFormat(Qt::PlainText);
    // The label covers the button, so it lets clicks through to it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label_->font();
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    auto* primaryRow = new QHBoxLayout(primary_);
    primaryRow->setContentsMargins(10, 8, 8, 8);
    primaryRow->addWidget(label_, 1);
    menuButton_->setObjectName(QStringLiteral("workspaceProjectPickerMenuButton"));
    menuButton_->setAutoRaise(true);
    menuButton_->setAccessibleName(QStringLiteral("Project menu"));
    menuButton_->setCursor(Qt::PointingHandCursor);
    menuButton_->setArrowType(Qt::DownArrow);
    menuButton_->setFixedSize(30, 34);
    surface_ = new AppSplitButtonSurface(primary_, menuButton_, true, true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
    connect(primary_, &QToolButton::clicked, this, &SidebarProjectPicker::showMenu);
    connect(menuButton_, &QToolButton::clicked, this, &SidebarProjectPicker::showMenu);
    connect(&model_, &SidebarProjectPickerModel::changed, this, &SidebarProjectPicker::sync);
    sync();
}

QString SidebarProjectPicker::label() const
{
    return model_.label();
}

void SidebarProjectPicker::sync()
{
    // The label is one line; a long project name is cut, the counts with it.
    label_->setText(model_.label());
    label_->setMinimumWidth(0);
    // The layout ignores the text's own width, so a long project name cannot widen the sidebar.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    primary_->setAccessibleName(model_.label());
    menuButton_->setArrowType(isMenuOpen() ? Qt::UpArrow : Qt::DownArrow);
}

void SidebarProjectPicker::showMenu()
{
    // Both halves call this on every click, so a second call while the menu is open must do
    // nothing.
    if (isMenuOpen() || !surface_->isVisible()) {
        return;
    }
    std::vector<AnchoredDropdownMenuEntry> entries;
    // The rows are made once per opening. A model change while the menu is open updates the
    // button's label but not the rows.
    for (const ProjectPickerMenuEntry& entry : model_.menuEntries()) {
        entries.push_back({entry.value, new ProjectPickerMenuItem(entry), entry.objectName()});
    }
    AnchoredDropdownMenuOptions options;
    options.menuKey = QStringLiteral("workspaceProjectMenu");
    options.menuWidth = 280;
    options.itemHeight = 36;
    options.alignEndToAnchor = false;
    options.initialFocusedValue = model_.selectedValue();
    // These keys are handled by the menu while it is open, so the shortcut that opened it can
    // close it.
    options.dismissShortcuts = {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::META | Qt::Key_P)};
    // The anchor is given in the window's coordinates, not the picker's own.
    const QRect anchor(surface_->mapTo(window(), QPoint(0, 0)), surface_->size());
    menu_ = AnchoredDropdownMenu::show(this, anchor, QStringLiteral("Project menu"), entries, options);
    connect(menu_, &AnchoredDropdownSurface::finished, this, [this](const std::optional<QVariant>& value) {
        // Cleared before sync() so that the arrow points down again. The signals come last, so
        // their receivers find the menu closed and may open it or another one.
        menu_.clear();
        sync();
        // No value means the menu was closed without a choice, as dismissMenu() does, and the
        // scope stays as it is.
        if (!value) {
            return;
        }
        const QString chosen = value->toString();
        // Two reserved values are tested first; whatever remains is a project id. All projects is
        // sent as no id, so its reserved value never leaves the picker.
        if (chosen == ProjectPickerMenuEntry::createValue) {
            emit createProjectRequested();
        } else if (chosen == ProjectPickerMenuEntry::allValue) {
            emit projectSelected(std::nullopt);
        } else {
            emit projectSelected(chosen);
        }
    });
    // Runs after menu_ is set, which turns the arrow up.
    sync();
}

void SidebarProjectPicker::toggleMenu()
{
    if (isMenuOpen()) {
        dismissMenu();
    } else {
        showMenu();
    }
}

void SidebarProjectPicker::dismissMenu()
{
    if (menu_) {
        menu_->close(std::nullopt);
    }
}

} // namespace quillory
