#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// The prompts of the open task whose card shows the opposite of the default expansion (the
// "workspace.showFullPrompt" setting): with the default off they are the expanded ones, with it
// on the collapsed ones. Kept in the order they were toggled, as the view state stores them.
class DialogPromptExpansionState {
public:
    bool isExpanded(const QString& dialogId, bool expandedByDefault) const;
    void toggle(const QString& dialogId);
    void clear() { overrides_.clear(); }
    void replaceAll(const QStringList& dialogIds);
    QStringList overrideDialogIds() const { return overrides_; }

private:
    QStringList overrides_;
};

} // namespace quillory
