#pragma once

#include <QString>

namespace quillory {

// Ordered from least to most severe, so levels compare with < and >=.
enum class AppLogLevel { debug, info, warning, error };

// The label written into a log line: "DEBUG", "INFO", "WARN", "ERROR".
QString appLogLevelLabel(AppLogLevel level);
// The enumerator's own name: "debug", "info", "warning", "error".
QString appLogLevelName(AppLogLevel level);

} // namespace quillory
