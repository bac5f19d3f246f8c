#pragma once

#include "application/services/sync/restore_reset_marker_store.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

namespace quillory {

// The marker as one compact JSON file beside the storage root (so that swapping the root leaves
// it alone), never left half-written where a reader could take it for the marker: a write goes
// to "<marker>.tmp", reaches the disk, and only then replaces the marker file.
//
// A reader that finds a ".tmp" file takes it when it decodes (the write was complete but not yet
// moved into place) and moves it into place; a ".tmp" that does not decode was cut short and is
// dropped in favour of the marker file, or, with no marker file, fails the read and stays for
// inspection. File work runs on the thread pool; failures of the file system throw
// AppStorageException, undecodable contents FormatError.
class LocalRestoreResetMarkerStore final : public RestoreResetMarkerStore {
public:
    explicit LocalRestoreResetMarkerStore(const AppStorageLayout& layout);

    const QString& markerFilePath() const { return markerFile_; }
    QString temporaryFilePath() const;

    QCoro::Task<std::optional<RestoreResetMarker>> read() override;
    QCoro::Task<> write(RestoreResetMarker marker) override;
    QCoro::Task<> clear() override;

    // The same work for code that already runs off the main thread.
    static std::optional<RestoreResetMarker> readBlocking(const QString& markerFile);
    static void writeBlocking(const QString& markerFile, const RestoreResetMarker& marker);
    static void clearBlocking(const QString& markerFile);

private:
    QString markerFile_;
};

} // namespace quillory
