/*
 * Builds the JSON bodies of the sync requests as byte arrays. Except for the pull body, which
 * dumps a document made by its request, a method binds a writer to a local string, opens an
 * object, writes its keys in the order they are to appear, closes the object and copies the text
 * out. The push and baseline bodies share one helper for their mutation array, which mixes writer
 * calls with direct appends to that same string.
 */
#include "infrastructure/network/sync/sync_request_bodies.h"

#include "infrastructure/network/sync/sync_json_writer.h"

namespace quillory {
namespace {

// Copies the text, so the result outlives the local string it came from. Passing the size keeps a
// zero byte inside the text from ending it early.
QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// `out` must be the string `writer` writes to: the brackets come from the writer, the elements go
// straight into the string between them.
void appendMutations(sync_wire::JsonTextWriter& writer, std::string& out,
                     const std::vector<SyncPushMutationRequest>& mutations)
{
    writer.key("mutations").beginArray();
    bool first = true;
    for (const SyncPushMutationRequest& mutation : mutations) {
        // The elements bypass the writer, so their commas are set here, before each element but
        // the first: two mutations give one comma, an empty list gives none.
        if (!first) {
            out.push_back(',');
        }
        first = false;
        mutation.appendJson(out);
    }
    writer.endArray();
}

} // namespace

QByteArray SyncRequestBodies::push(const std::vector<SyncPushMutationRequest>& mutations,
                                   const QString& syncGenerationId)
{
    std::string out;
    // Room to avoid repeated growth, not a limit: two mutations reserve 256 + 2 * 320 = 896 bytes,
    // and a longer text still grows the string.
    out.reserve(256 + mutations.size() * 320);
    sync_wire::JsonTextWriter writer(out);
    writer.beginObject();
    writer.key("syncProtocolVersion").value(protocolVersion);
    writer.key("syncGenerationId").value(syncGenerationId);
    appendMutations(writer, out, mutations);
    writer.endObject();
    return toBytes(out);
}

QByteArray SyncRequestBodies::pull(const SyncPullRequest& request)
{
    return toBytes(request.toJson().dump());
}

QByteArray SyncRequestBodies::restoreStart(const QString& clientRestoreId, const QString& deviceId,
                                           const nlohmann::ordered_json& expectedCounts,
                                           const std::optional<QString>& backupFingerprint,
                                           const std::optional<QString>& backupCreatedAt)
{
    std::string out;
    sync_wire::JsonTextWriter writer(out);
    writer.beginObject();
    writer.key("clientRestoreId").value(clientRestoreId);
    writer.key("deviceId").value(deviceId);
    writer.key("expectedCounts").value(expectedCounts);
    writer.key("backupFingerprint").value(backupFingerprint);
    writer.key("backupCreatedAt").value(backupCreatedAt);
    writer.endObject();
    return toBytes(out);
}

QByteArray SyncRequestBodies::baseline(const QString& syncGenerationId, const QString& deviceId,
                                       const std::vector<SyncPushMutationRequest>& mutations)
{
    std::string out;
    sync_wire::JsonTextWriter writer(out);
    writer.beginObject();
    writer.key("syncGenerationId").value(syncGenerationId);
    writer.key("deviceId").value(deviceId);
    appendMutations(writer, out, mutations);
    writer.endObject();
    return toBytes(out);
}

QByteArray SyncRequestBodies::restoreComplete(const QString& syncGenerationId, const QString& deviceId)
{
    std::string out;
    sync_wire::JsonTextWriter writer(out);
    writer.beginObject();
    writer.key("syncGenerationId").value(syncGenerationId);
    writer.key("deviceId").value(deviceId);
    writer.endObject();
    return toBytes(out);
}

} // namespace quillory
