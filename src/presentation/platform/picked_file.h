#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace quillory {

// A file the user chose in a system picker. A picker may hand over a file that has no path on
// disk (a photo library entry); such a file is read through `readBytes`.
struct PickedFile {
    // Possibly empty.
    QString path;
    QString name;
    std::optional<QString> mimeType;
    // Reads the whole file; may throw. Unset for a file that has a path.
    std::function<QByteArray()> readBytes;
};

} // namespace quillory
