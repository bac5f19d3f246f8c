#pragma once

#include <QtGlobal>

#include <functional>

namespace quillory {

// Told how many bytes of a backup's files have been written or extracted so far, out of how many.
// Called on the worker thread that does the file work, often: the receiver throttles.
using BackupProgressCallback = std::function<void(qint64 doneBytes, qint64 totalBytes)>;

} // namespace quillory
