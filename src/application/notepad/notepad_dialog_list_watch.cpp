/*
 * Relays one task's prompt list from the repository to Qt signals. watch() holds a single stream
 * in watch_, whose callbacks turn a delivery into delivered() and an error into a log entry and
 * failed(), both carrying the id captured when that stream began.
 */
#include "application/notepad/notepad_dialog_list_watch.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/dialog_repository.h"

#include <utility>

namespace quillory {

NotepadDialogListWatch::NotepadDialogListWatch(DialogRepository& dialogs, QObject* parent)
    : QObject(parent)
    , dialogs_(dialogs)
{
}

NotepadDialogListWatch::~NotepadDialogListWatch() = default;

void NotepadDialogListWatch::watch(const QString& conversationId)
{
    // Asking again for the task already followed keeps the running stream instead of reading the
    // list anew.
    if (watch_ && conversationId == conversationId_) {
        return;
    }
    watch_.reset();
    conversationId_ = conversationId;
    watch_ = dialogs_.watchDialogsForConversation(
        conversationId,
        [this, conversationId, first = true](const KeyedListDelivery<DialogListItem>& delivery) mutable {
            // A run that read the list as it was delivers nothing new.
            if (!std::exchange(first, false) && delivery.changes.isEmpty()) {
                return;
            }
            // The first delivery gets here even without changes, so a task with no prompts still
            // reports its empty list.
            const std::vector<DialogListItem>& items = *delivery.records;
            emit delivered(conversationId, QList<DialogListItem>(items.begin(), items.end()));
        },
        [this, conversationId](std::exception_ptr error) {
            AppLogger::instance().warning(
                QStringLiteral("notepad prompt list query failed"), QStringLiteral("workspace"),
                LogDetails{{"conversation", conversationId.toStdString()}}, exceptionText(error));
            emit failed(conversationId);
        });
}

} // namespace quillory
