#pragma once

#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace quillory {

// What the task pane shows instead of a task: "Select a task" while none is selected (with the
// shortcut hints), or "A clear space for your next prompt" for a task with neither prompts nor
// notes. A column at most 380 px wide, centred; nothing at all when it is given no height.
//
// The hints of "Select a task", in the theme's colours: the double tap of the primary modifier
// that reveals the shortcut guide, then "Notepad mode" with the chord of the workspace's
// "global.toggleNotepadMode" binding, dimmed while that binding is off.
class WorkspaceConversationEmptyState final : public QWidget {
    Q_OBJECT

public:
    enum class Variant { noSelection, emptyConversation };

    explicit WorkspaceConversationEmptyState(Variant variant, QWidget* parent = nullptr);

    // The workspace's global bindings, whose notepad toggle the hints show; `noSelection` only.
    void setShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings);

    Variant variant() const { return variant_; }
    static QString badgeLabel(Variant variant);
    static QString title(Variant variant);
    static QString description(Variant variant);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Built again when the theme changes and each time the hints are shown, so that a binding
    // that was off (a notepad transition under way) shows as on again.
    void rebuildHints();

    Variant variant_;
    QWidget* column_;
    QVBoxLayout* hints_ = nullptr;
    std::vector<WorkspaceShortcutBinding> bindings_;
};

} // namespace quillory
