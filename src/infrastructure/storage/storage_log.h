#pragma once

#include "core/utils/app_logger.h"

#include <QString>

namespace quillory {

// Log entries of the "storage" category. File work runs on worker threads, so the entry is
// handed to the application's thread, where the logger lives; on that thread it is written at
// once.
class StorageLog {
public:
    StorageLog() = delete;

    static void info(const QString& message, const LogDetails& details = LogDetails::object());
    static void warning(const QString& message, const LogDetails& details = LogDetails::object(),
                        const std::optional<QString>& error = std::nullopt);
    static void error(const QString& message, const LogDetails& details = LogDetails::object(),
                      const std::optional<QString>& error = std::nullopt);
};

} // namespace quillory
