/*
 * Gives each log level two texts, the upper-case label and the lower-case name; they differ in
 * more than case, as warning is labelled "WARN".
 */
#include "core/utils/app_log_level.h"

namespace quillory {

QString appLogLevelLabel(AppLogLevel level)
{
    switch (level) {
    case AppLogLevel::debug:
        return QStringLiteral("DEBUG");
    case AppLogLevel::info:
        return QStringLiteral("INFO");
    case AppLogLevel::warning:
        return QStringLiteral("WARN");
    case AppLogLevel::error:
        return QStringLiteral("ERROR");
    }
    // Reached only by a value that is no enumerator, such as one made by a cast; it reads as the
    // most severe level.
    return QStringLiteral("ERROR");
}

QString appLogLevelName(AppLogLevel level)
{
    switch (level) {
    case AppLogLevel::debug:
        return QStringLiteral("debug");
    case AppLogLevel::info:
        return QStringLiteral("info");
    case AppLogLevel::warning:
        return QStringLiteral("warning");
    case AppLogLevel::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("error");
}

} // namespace quillory
