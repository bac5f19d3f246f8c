#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The environment variables the AppImage runtime sets ("APPIMAGE", "APPDIR").
class LinuxAppImageRuntimeEnvironment {
public:
    virtual ~LinuxAppImageRuntimeEnvironment() = default;
    virtual std::optional<QString> value(const QString& name) const = 0;
};

// The process's own environment.
class PlatformLinuxAppImageRuntimeEnvironment final : public LinuxAppImageRuntimeEnvironment {
public:
    std::optional<QString> value(const QString& name) const override;
};

} // namespace quillory
