#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillory {

// The task picker of notepad's top bar ("All visible tasks"): a list of 42 px rows on a surface
// anchored under the button, aligned to its end, 6 px of room above and below the rows. A row
// shows the task's status dot, its title (bold for the selected task), its project's name muted
// and at most 130 px wide, and a check in the primary colour on the selected task. Picking a row
// closes the surface and hands on the task.
class NotepadConversationPicker {
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kMaxWidth = 440;
    static constexpr int kListPadding = 6;
    static constexpr int kMaxProjectWidth = 130;
    // The row's key as a data role of its item: "notepadConversationPickerItem-" and the task id.
    static constexpr int kKeyRole = Qt::UserRole + 1;

    NotepadConversationPicker() = delete;

    // The size the surface asks for: the window's width less 16, at most 440, and 42 per task
    // plus 12.
    static QSize surfaceSize(int windowWidth, int taskCount);
    static QString itemKey(const QString& conversationId);

    // `anchor` is the button's rectangle in the window's coordinates. `picked` runs with the
    // chosen record when a row is picked.
    static void show(QWidget* context, const QRect& anchor, const std::vector<ConversationListOrderRecord>& records,
                     const std::optional<QString>& selectedId, const QHash<QString, QString>& projectNames,
                     std::function<void(const ConversationListOrderRecord&)> picked);
};

} // namespace quillory
