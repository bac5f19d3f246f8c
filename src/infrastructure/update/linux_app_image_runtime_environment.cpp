/*
 * Looks up a variable in a fresh copy of the process environment; one that is set but empty gives
 * an empty string, not none.
 */
#include "infrastructure/update/linux_app_image_runtime_environment.h"

#include <QProcessEnvironment>

namespace quillory {

std::optional<QString> PlatformLinuxAppImageRuntimeEnvironment::value(const QString& name) const
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(name)) {
        return std::nullopt;
    }
    return environment.value(name);
}

} // namespace quillory
