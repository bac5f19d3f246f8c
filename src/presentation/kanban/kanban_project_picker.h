#pragma once

#include "application/board/conversation_kanban_project_option.h"
#include "presentation/appearance/anchored_dropdown_surface.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace quillory {

class KanbanPickerMenuHandle;
class KanbanToolbarMenuButton;

// The board toolbar's "Project" control: the chosen project (or "All projects") and a menu of
// every project with its task counts. "All projects" travels through the menu as a value of its
// own, never as a text that a project id could equal.
class KanbanProjectPicker final : public QWidget {
    Q_OBJECT

public:
    // The face grows with the chosen project's name up to this width, or less where the toolbar
    // has less room, but not below the least width.
    static constexpr int kMaximumFaceWidth = 240;
    static constexpr int kMinimumFaceWidth = 140;

    explicit KanbanProjectPicker(QWidget* parent = nullptr);

    void setOptions(std::vector<ConversationKanbanProjectOption> options, std::optional<QString> selectedProjectId,
                    QString selectedLabel);
    bool isMenuOpen() const { return !menu_.isNull(); }
    AnchoredDropdownSurface* menu() const { return menu_.data(); }
    KanbanToolbarMenuButton* button() const { return button_; }
    // At most `width` for the face, within its least and greatest widths; a longer name ends in
    // an ellipsis.
    void setFaceWidthLimit(int width);

    void showMenu();
    // The shortcut: opens or closes the menu; a press while the picker is not on screen yet
    // opens the menu once it is.
    void toggleMenu();
    KanbanPickerMenuHandle& menuHandle() const { return *menuHandle_; }

signals:
    // None for all projects; also when the chosen entry was already selected.
    void projectSelected(const std::optional<QString>& projectId);

private:
    void sync();

    KanbanToolbarMenuButton* button_;
    std::vector<ConversationKanbanProjectOption> options_;
    std::optional<QString> selectedProjectId_;
    QPointer<AnchoredDropdownSurface> menu_;
    KanbanPickerMenuHandle* menuHandle_;
};

} // namespace quillory
