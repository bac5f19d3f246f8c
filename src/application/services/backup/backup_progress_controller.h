#pragma once

#include "application/services/backup/backup_progress.h"
#include "infrastructure/storage/backup_progress_callback.h"

#include <QObject>

namespace quillory {

// The progress of the backup export or import that is running, observable by views. The file
// work reports from worker threads through `reporterFor`; the value changes on this object's
// thread, at most once per whole percent, so a 200 MB archive does not flood the event loop.
class BackupProgressController final : public QObject {
    Q_OBJECT

public:
    explicit BackupProgressController(QObject* parent = nullptr);

    const BackupProgress& value() const { return value_; }

    void start(BackupProgress::Operation operation);
    void finish();
    // A callback for any thread; reports after finish() or after this object is gone are dropped.
    BackupProgressCallback reporterFor(BackupProgress::Operation operation);

signals:
    void changed();

private:
    void apply(BackupProgress progress);

    BackupProgress value_;
    quint64 run_ = 0;
};

} // namespace quillory
