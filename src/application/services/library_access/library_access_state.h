#pragma once

#include <QString>

#include <optional>

namespace quillory {

// Whether this library may be opened, and by whom.
enum class LibraryAccessStatus {
    loading,
    unboundAvailable,
    boundAvailable,
    // Bound to an account nobody is signed in to.
    lockedSignedOut,
    blockedAccountMismatch,
    blockedLegacyConflict,
    // The status could not be determined; `error` says why.
    unavailable,
};

// Every text is trimmed, and absent rather than blank.
struct LibraryAccessState {
    LibraryAccessStatus status = LibraryAccessStatus::loading;
    std::optional<QString> boundAccountId;
    std::optional<QString> boundUserEmail;
    std::optional<QString> sessionAccountId;
    std::optional<QString> sessionUserEmail;
    std::optional<QString> error;

    // The statuses under which the workspace opens (the blocked ones show an account banner there).
    bool opensWorkspace() const
    {
        return status == LibraryAccessStatus::unboundAvailable || status == LibraryAccessStatus::boundAvailable ||
               status == LibraryAccessStatus::blockedAccountMismatch ||
               status == LibraryAccessStatus::blockedLegacyConflict;
    }

    bool operator==(const LibraryAccessState&) const = default;
};

} // namespace quillory
