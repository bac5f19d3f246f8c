#pragma once

#include "domain/models/app_directory_descriptor.h"
#include "infrastructure/storage/app_directory_locations.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QList>

namespace quillory {

// The application's directories as the settings drawer lists them: the storage root and its
// managed folders, then the platform's folders that exist on this machine.
class AppDirectoryService {
public:
    explicit AppDirectoryService(AppStorageLayout layout,
                                 AppDirectoryLocations locations = AppDirectoryLocations::platform());

    // Never two entries with the same normalised path: a later candidate replaces the earlier
    // one's text in the earlier one's place.
    QList<AppDirectoryDescriptor> listDirectories() const;

private:
    AppStorageLayout layout_;
    AppDirectoryLocations locations_;
};

} // namespace quillory
