#pragma once

#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

namespace quillory {

// What the task pane shows instead of a task: "Select a task" while none is selected (with the
// shortcut hints), or "A clear space for your next prompt" for a task with neither prompts nor
// notes. A column at most 380 px wide, centred; nothing at all when it is given no height.
class WorkspaceConversationEmptyState final : public QWidget {
    Q_OBJECT

public:
    enum class Variant { noSelection, emptyConversation };
    // A hint row: its label and its keycaps.
    using ShortcutHint = std::pair<QString, QStringList>;

    explicit WorkspaceConversationEmptyState(Variant variant, std::vector<ShortcutHint> hints = {},
                                             QWidget* parent = nullptr);

    Variant variant() const { return variant_; }
    static QString badgeLabel(Variant variant);
    static QString title(Variant variant);
    static QString description(Variant variant);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Variant variant_;
    QWidget* column_;
};

} // namespace quillory
