#pragma once

#include <QString>

namespace quillory {

// One directory of the application as the settings drawer lists it.
struct AppDirectoryDescriptor {
    QString path;
    QString title;
    QString description;

    bool operator==(const AppDirectoryDescriptor&) const = default;
};

} // namespace quillory
