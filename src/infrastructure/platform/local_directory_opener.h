#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quillory {

// Shows a local directory in the desktop's file manager. Never throws: a directory that cannot be
// shown comes back as a message for the user.
class LocalDirectoryOpener {
public:
    struct Result {
        bool opened = false;
        std::optional<QString> message;

        bool operator==(const Result&) const = default;
    };

    // Hands a local directory address to the desktop; answers whether something was started.
    using Launch = std::function<bool(const QUrl&)>;

    // `launch` defaults to the desktop's.
    explicit LocalDirectoryOpener(Launch launch = {});

    Result open(const QString& path) const;

private:
    Launch launch_;
};

} // namespace quillory
