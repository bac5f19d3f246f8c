#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace quillory {

// The durable record that the local library must be pushed to the cloud as a fresh start, and
// how far that has come. It outlives crashes and quits in the middle of a backup import or a
// restore, so every field that a later run needs is in it.
struct RestoreResetMarker {
    using ExpectedCounts = std::vector<std::pair<QString, qint64>>;

    static inline const QString importStarted = QStringLiteral("IMPORT_STARTED");
    static inline const QString localReplacedBackendResetRequired =
        QStringLiteral("LOCAL_REPLACED_BACKEND_RESET_REQUIRED");
    static inline const QString backendResetStarted = QStringLiteral("BACKEND_RESET_STARTED");
    static inline const QString baselineUploading = QStringLiteral("BASELINE_UPLOADING");
    static inline const QString completed = QStringLiteral("COMPLETED");
    static inline const QString failed = QStringLiteral("FAILED");

    bool restoreResetRequired = false;
    QString clientRestoreId;
    QString phase;
    // In the order written; the writers use "projects", "conversations", "dialogs", "snippets".
    ExpectedCounts expectedCounts;
    std::optional<QString> accountId;
    std::optional<QString> backupFingerprint;
    std::optional<QString> backupCreatedAt;
    std::optional<QString> restoreId;
    std::optional<QString> syncGenerationId;
    // Carried unchanged through every read, copy and write; nothing here sets it.
    std::optional<QString> failureReason;

    // Still to be carried through: required, and neither completed nor failed. Phases are
    // compared exactly, so an unknown phase keeps a required marker active.
    bool isActive() const { return restoreResetRequired && phase != completed && phase != failed; }
    // Active in a phase that the restore/reset service can take up.
    bool isRunnable() const;
    // Active while a backup import has not swapped the library yet.
    bool isImportPreparation() const { return isActive() && phase == importStarted; }
    // The account trimmed; none when absent or blank.
    std::optional<QString> normalizedAccountId() const;

    // Only these fields can change; an absent argument keeps the current value, so a copy can
    // never clear one of them.
    struct Changes {
        std::optional<bool> restoreResetRequired;
        std::optional<QString> phase;
        std::optional<QString> accountId;
        std::optional<QString> restoreId;
        std::optional<QString> syncGenerationId;
    };
    RestoreResetMarker copyWith(const Changes& changes) const;

    // All ten keys in field order, absent values as null.
    nlohmann::ordered_json toJson() const;
    // Throws FormatError with the message of the first rule the value breaks. Keys other than
    // the ten are ignored.
    static RestoreResetMarker fromJson(const nlohmann::ordered_json& value);

    bool operator==(const RestoreResetMarker&) const = default;
};

} // namespace quillory
