#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

// How many files are being copied into the library for each prompt, so that the composer and
// the prompt card can show that the prompt is busy. Imports of one prompt overlap freely; the
// count is their sum. Held in memory only, on the GUI thread.
class AttachmentImportActivity final : public QObject {
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<>()>;

    explicit AttachmentImportActivity(QObject* parent = nullptr);

    // Runs the operation with `fileCount` added to the prompt's count, and takes the count back
    // when it ends, failed or not, before the failure reaches the caller. An empty prompt id or a
    // count below 1 runs it untracked.
    QCoro::Task<> track(QString dialogId, int fileCount, Operation operation);

    int pendingImportCountForDialog(const QString& dialogId) const;
    bool isLoadingForDialog(const QString& dialogId) const { return pendingImportCountForDialog(dialogId) > 0; }

signals:
    // Every change of a count, with the prompt whose count changed.
    void changed(const QString& dialogId);

private:
    void adjust(const QString& dialogId, int delta);

    QHash<QString, int> pending_;
};

} // namespace quillory
