/*
 * Brings a conversation's stored preview and counters up to date, by a full comparison or by a
 * cheaper path that looks only at the autosaved dialog's text. The static overloads do the work
 * inside a running write, and the member overloads wrap them in a database job. Both paths read
 * the stored value first and skip the write when nothing would change.
 */
#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_derived_state_repository.h"

namespace quillory {

ConversationSummaryUpkeep::ConversationSummaryUpkeep(AppDatabase& database)
    : database_(database)
{
}

void ConversationSummaryUpkeep::refreshForConversation(WriteContext& context, const QString& conversationId)
{
    const auto comparison = ConversationDerivedStateRepository::compareSummary(context.connection(), conversationId);
    // No comparison means that there is no conversation to update. Equal summaries end here too,
    // which makes repeated calls cheap.
    if (!comparison || comparison->stored == comparison->derived) {
        return;
    }
    ConversationDerivedStateRepository::writeSummary(context, conversationId, comparison->derived);
}

void ConversationSummaryUpkeep::refreshPreviewForAutosavedDialog(WriteContext& context, const QString& conversationId,
                                                                 const std::optional<qint64>& activityAt,
                                                                 const QString& dialogId, const QString& draftText)
{
    SqliteConnection& connection = context.connection();
    QString preview = TextNormalizer::previewText(draftText);
    // Text that normalizes to nothing falls back to the attachments. If that gives an empty text
    // as well, the empty preview is still compared and may replace the stored one.
    if (preview.isEmpty()) {
        preview = ConversationDerivedStateRepository::attachmentPreviewText(connection, dialogId);
    }
    const std::optional<QString> stored =
        ConversationDerivedStateRepository::storedPreviewText(connection, conversationId);
    // An activity time forces the write even when the preview is the same, since the activity has
    // to move regardless.
    if (!stored || (*stored == preview && !activityAt)) {
        return;
    }
    // An unchanged preview is passed as nullopt. With "Buy milk" stored and derived and an
    // activity time of 500, only the 500 is handed over; with a new preview and no activity time,
    // only the text is.
    ConversationDerivedStateRepository::writePreviewAndActivity(
        context, conversationId, *stored == preview ? std::nullopt : std::optional<QString>(preview), activityAt);
}

QCoro::Task<void> ConversationSummaryUpkeep::refreshForConversation(const QString& conversationId)
{
    // The work is static, so the job captures the id alone and does not depend on this object
    // still existing.
    return database_.write<void>(
        [conversationId](WriteContext& context) { refreshForConversation(context, conversationId); });
}

QCoro::Task<void> ConversationSummaryUpkeep::refreshPreviewForAutosavedDialog(const QString& conversationId,
                                                                              std::optional<qint64> activityAt,
                                                                              const QString& dialogId,
                                                                              const QString& draftText)
{
    return database_.write<void>([conversationId, activityAt, dialogId, draftText](WriteContext& context) {
        refreshPreviewForAutosavedDialog(context, conversationId, activityAt, dialogId, draftText);
    });
}

} // namespace quillory
