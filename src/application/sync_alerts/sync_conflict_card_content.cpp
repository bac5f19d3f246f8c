/*
 * Turns a staged conflict row into the finished texts of one card, with no access to anything but
 * the row. of() first settles whether the row is a repair alert, since that decides the title,
 * subtitle, explanation and whether it can be acknowledged. Both snapshots pass through
 * decodeObject() and pretty(), so a section exists only for text that holds a JSON object. The
 * busy flags stay false here and are filled in by the screen controller.
 */
#include "application/sync_alerts/sync_conflict_card_content.h"

#include "application/services/sync/sync_conflict_service.h"
#include "core/utils/time_utils.h"

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// Arrays, numbers, strings and a JSON null count as no object, just like missing or blank text, so
// callers have a single "nothing to show" case.
std::optional<Json> decodeObject(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    // The false argument turns parse exceptions off. Invalid text then yields a discarded value,
    // which fails the is_object() test below.
    Json decoded = Json::parse(text->toStdString(), nullptr, false);
    if (!decoded.is_object()) {
        return std::nullopt;
    }
    return decoded;
}

QString pretty(const Json& object)
{
    // Two spaces a level, keys in their stored order; text the server sent that is not valid
    // UTF-8 is shown replaced rather than refused.
    return QString::fromStdString(object.dump(2, ' ', false, Json::error_handler_t::replace));
}

// A push result that carried no snapshot of the server's row says so instead of an empty section.
bool isUnavailablePushSnapshot(const Json& object)
{
    // Each type is tested before get(), which throws on a mismatch, and each iterator is compared
    // with end() before it is used. Both fields must match: {"unavailable": true} without the
    // reason is shown as an ordinary snapshot.
    const auto unavailable = object.find("unavailable");
    const auto reason = object.find("reason");
    return unavailable != object.end() && unavailable->is_boolean() && unavailable->get<bool>() &&
           reason != object.end() && reason->is_string() &&
           reason->get<std::string>() == "stale_row_version_from_push_result";
}

} // namespace

QString SyncConflictCardContent::entityTypeLabel(SyncEntityType type)
{
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point at a newly added type. A value outside the enumeration falls through to "Item".
    switch (type) {
    case SyncEntityType::project:
        return QStringLiteral("Project");
    case SyncEntityType::conversation:
        return QStringLiteral("Task");
    case SyncEntityType::dialog:
        return QStringLiteral("Prompt");
    case SyncEntityType::dialogVersion:
        return QStringLiteral("Prompt version");
    case SyncEntityType::tag:
        return QStringLiteral("Tag");
    case SyncEntityType::dialogTagLink:
        return QStringLiteral("Prompt tag link");
    case SyncEntityType::snippet:
        return QStringLiteral("Snippet");
    case SyncEntityType::attachment:
        return QStringLiteral("Attachment");
    }
    return QStringLiteral("Item");
}

QString SyncConflictCardContent::conflictKindLabel(ConflictKind kind)
{
    switch (kind) {
    case ConflictKind::staleWrite:
        return QStringLiteral("Stale change");
    case ConflictKind::deleteConflict:
        return QStringLiteral("Delete alert");
    case ConflictKind::uniquenessConflict:
        return QStringLiteral("Duplicate data alert");
    case ConflictKind::remoteDeleted:
        return QStringLiteral("Remote item deleted");
    // Shares the general label after the switch with values outside the enumeration.
    case ConflictKind::unknown:
        break;
    }
    return QStringLiteral("Sync alert");
}

std::optional<QString> SyncConflictCardContent::prettyPrintedObject(const std::optional<QString>& text)
{
    // The decoded object lives in this local until pretty() has written it out as text.
    const std::optional<Json> object = decodeObject(text);
    if (!object) {
        return std::nullopt;
    }
    return pretty(*object);
}

SyncConflictCardContent SyncConflictCardContent::of(const ConflictStagingEntry& entry)
{
    SyncConflictCardContent card;
    card.id = entry.id;
    card.isRepairAlert = SyncConflictService::isAutoForkFallbackRepair(entry);
    card.canAcknowledge = !card.isRepairAlert;
    // A dialogTagLink row that is no repair alert gets "Prompt tag link sync alert".
    card.title = card.isRepairAlert ? QStringLiteral("Sync repair alert")
                                    : entityTypeLabel(entry.entityType) + QStringLiteral(" sync alert");
    card.subtitle =
        card.isRepairAlert ? QStringLiteral("Automatic copy needs attention") : conflictKindLabel(entry.conflictKind);

    // The value joins the enumerator's name and the row's id with a colon, so it shows the stored
    // type and not the friendlier label in the title.
    card.metaLines.push_back(
        {QStringLiteral("Entity"), enumName(entry.entityType) + QLatin1Char(':') + entry.entityId});
    card.metaLines.push_back({QStringLiteral("Detected"), time_utils::formatTimestamp(entry.detectedAt)});
    // Account and remote row version are left out when the row lacks them, so the number of lines
    // varies between two and four.
    if (entry.accountId && !entry.accountId->isEmpty()) {
        card.metaLines.push_back({QStringLiteral("Account"), *entry.accountId});
    }
    if (entry.remoteRowVersion) {
        card.metaLines.push_back({QStringLiteral("Remote row version"), QString::number(*entry.remoteRowVersion)});
    }

    // Sets at most one of remoteNote and remoteSnapshot. Missing, blank or undecodable text sets
    // neither.
    if (const std::optional<Json> remote = decodeObject(entry.remoteSnapshotJson)) {
        if (isUnavailablePushSnapshot(*remote)) {
            card.remoteNote = QStringLiteral("Remote snapshot was not included with this push result.");
        } else {
            card.remoteSnapshot = Section{QStringLiteral("Remote snapshot"), pretty(*remote)};
        }
    }
    if (const std::optional<QString> local = prettyPrintedObject(entry.localSnapshotJson)) {
        card.localSnapshot = Section{QStringLiteral("Local mutation"), *local};
    }
    card.explanation =
        card.isRepairAlert
            ? QStringLiteral("The app could not finish preserving this local work as an automatic copy. Conversation "
                             "and prompt conflicts are normally kept as separate copies.")
            : QStringLiteral("This alert records sync state that could not be handled automatically. Acknowledge "
                             "clears only this local alert; it does not merge or repair data.");
    return card;
}

} // namespace quillory
