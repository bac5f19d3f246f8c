#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The back and forward list of selected tasks behind the workspace's previous-task and
// next-task commands. Selecting the task just before or after the current one moves along the
// list; selecting any other task cuts the forward part and appends it. Not stored.
class ConversationNavigationHistory {
public:
    // Called for every newly selected task; an empty id is ignored.
    void registerSelection(const QString& conversationId);
    // The selection was dropped.
    void clear();

    std::optional<QString> previousEntry() const;
    std::optional<QString> nextEntry() const;

    // In the order visited; a task may appear more than once.
    const QStringList& entries() const { return entries_; }
    // -1 while the list is empty.
    int currentIndex() const { return currentIndex_; }

private:
    std::optional<QString> entryAt(int index) const;

    QStringList entries_;
    int currentIndex_ = -1;
};

} // namespace quillory
