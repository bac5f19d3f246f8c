#pragma once

#include "domain/records/conflict_staging_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// What one card of the sync alerts page says about a staged conflict, worked out once from the
// row: its title and subtitle, the facts, both sides' snapshots as readable JSON and what
// acknowledging means. Every text here is shown as plain text: the snapshots come from the server
// and from the library.
struct SyncConflictCardContent {
    struct MetaLine {
        QString label;
        QString value;
        bool operator==(const MetaLine&) const = default;
    };
    struct Section {
        QString title;
        QString json;
        bool operator==(const Section&) const = default;
    };

    // The alert's identifier.
    QString id;
    bool isRepairAlert = false;
    QString title;
    QString subtitle;
    std::vector<MetaLine> metaLines;
    // Said in place of the server's side when a push result came without its snapshot.
    std::optional<QString> remoteNote;
    std::optional<Section> remoteSnapshot;
    std::optional<Section> localSnapshot;
    QString explanation;
    // Repair alerts cannot be acknowledged.
    bool canAcknowledge = false;
    // This card's acknowledgement or opening runs.
    bool isAcknowledging = false;
    bool isOpening = false;

    static SyncConflictCardContent of(const ConflictStagingEntry& entry);
    // The label of the entity type ("Prompt tag link") and the subtitle of a conflict kind.
    static QString entityTypeLabel(SyncEntityType type);
    static QString conflictKindLabel(ConflictKind kind);
    // The JSON object a snapshot text holds; none for a blank text, invalid JSON or another value.
    static std::optional<QString> prettyPrintedObject(const std::optional<QString>& text);

    bool isBusy() const { return isAcknowledging || isOpening; }
    bool operator==(const SyncConflictCardContent&) const = default;
};

} // namespace quillory
