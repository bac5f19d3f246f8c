#pragma once

#include "core/utils/app_log_level.h"

namespace quillory {

// The outputs and threshold of the logger. The program has exactly one output, the log file, so
// `console` and `file` are only reported in the start-up entry; `minimumLevel` filters entries
// once the logger is initialised.
struct AppLogConfiguration {
    bool console = false;
    bool file = true;
    AppLogLevel minimumLevel = AppLogLevel::info;

    // What this build uses: console off, file on, minimum level info.
    static AppLogConfiguration currentBuild() { return {}; }

    bool operator==(const AppLogConfiguration&) const = default;
};

} // namespace quillory
