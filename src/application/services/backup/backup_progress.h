#pragma once

#include <QtGlobal>

namespace quillory {

// How far a running backup export or import is, for a view's progress bar.
struct BackupProgress {
    enum class Operation { none, exporting, importing };

    Operation operation = Operation::none;
    qint64 doneBytes = 0;
    qint64 totalBytes = 0;

    bool isRunning() const { return operation != Operation::none; }
    // 0 to 100; 0 while the total is unknown.
    int percent() const { return totalBytes > 0 ? static_cast<int>(doneBytes * 100 / totalBytes) : 0; }

    bool operator==(const BackupProgress&) const = default;
};

} // namespace quillory
