/*
 * Counts the files being imported for each prompt and signals when a count changes. An import is
 * wrapped between two adjustments of the same hash, one up and one down, and a prompt without an
 * entry counts as zero.
 */
#include "application/services/attachments/attachment_import_activity.h"

#include <exception>

namespace quillory {

AttachmentImportActivity::AttachmentImportActivity(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> AttachmentImportActivity::track(QString dialogId, int fileCount, Operation operation)
{
    if (dialogId.isEmpty() || fileCount < 1) {
        QCoro::Task<> untracked = operation();
        co_await std::move(untracked);
        co_return;
    }
    adjust(dialogId, fileCount);
    std::exception_ptr failure;
    try {
        QCoro::Task<> tracked = operation();
        co_await std::move(tracked);
    } catch (...) {
        failure = std::current_exception();
    }
    adjust(dialogId, -fileCount);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

int AttachmentImportActivity::pendingImportCountForDialog(const QString& dialogId) const
{
    return pending_.value(dialogId, 0);
}

void AttachmentImportActivity::adjust(const QString& dialogId, int delta)
{
    // Imports of 3 and 2 files make 5; when the first ends 2 remain, and when the second ends the
    // entry goes, so the hash holds busy prompts only.
    const int count = pending_.value(dialogId, 0) + delta;
    if (count < 1) {
        pending_.remove(dialogId);
    } else {
        pending_.insert(dialogId, count);
    }
    emit changed(dialogId);
}

} // namespace quillory
