#pragma once

#include <QString>

namespace quillory {

// One entry of the storage root that belongs to the library and travels with it when the
// library is moved, copied, reset or replaced.
struct LibraryArtifact {
    // The entry's name directly under the storage root.
    QString name;
    bool isDirectory = false;

    bool operator==(const LibraryArtifact&) const = default;
};

} // namespace quillory
