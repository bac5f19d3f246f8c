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

// The task picker of notepad's top bar ("All visible tasks"): a list of 42 px rows (status dot,
// title, project name, a check on the selected task) on a surface anchored under the button,
// aligned to its end. Picking a row closes the surface and hands on the task.
class NotepadConversationPicker {
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kMaxWidth = 440;

    NotepadConversationPicker() = delete;

    // The size the surface asks for: the window's width less 16, at most 440, and 42 per task
    // plus 12.
    static QSize surfaceSize(int windowWidth, int taskCount);

    // `anchor` is the button's rectangle in the window's coordinates. `picked` runs with the
    // chosen record when a row is picked.
    static void show(QWidget* context, const QRect& anchor, const std::vector<ConversationListOrderRecord>& records,
                     const std::optional<QString>& selectedId, const QHash<QString, QString>& projectNames,
                     std::function<void(const ConversationListOrderRecord&)> picked);
};

} // namespace quillory
