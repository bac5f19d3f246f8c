#pragma once

#include "domain/models/dialog_list_item.h"
#include "domain/models/dialog_quick_search_scope_item.h"
#include "domain/models/dialog_row_stamps.h"
#include "domain/records/dialogs_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/keyed_list_changes.h"
#include "infrastructure/repositories/draft_text_match.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;
class WriteContext;

// Reads and plain writes of prompts (`dialogs` rows). It records no sync mutation and opens no
// transaction of its own: the editor wraps the writes together with their mutations, tags,
// versions, derived task state and index upkeep.
//
// The forms that take a connection or a WriteContext run inside the caller's job; the others run
// one job on the database. "Visible" means the visible-prompt rule (VisibleDialogFilter); reads by
// id and the plain per-task reads apply no rule.
class DialogRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    template <class T> using Watch = std::unique_ptr<QueryWatch<T>>;

    explicit DialogRepository(AppDatabase& database);

    static std::optional<Dialog> getById(SqliteConnection& connection, const QString& dialogId);
    static std::optional<DialogRowStamps> rowStampsById(SqliteConnection& connection, const QString& dialogId);
    // Reads the row's draft text alone (not its search body) and compares it with `known` there; a
    // row is never the text of one nobody knows of.
    static DraftTextMatch matchDraftText(SqliteConnection& connection, const QString& dialogId,
                                         const std::optional<QString>& known);
    // The same for a text someone knows, answered without reading the row while no row has changed
    // since it was seen holding the text (KnownDraftText::heldAt).
    static DraftTextMatch matchDraftText(SqliteConnection& connection, const QString& dialogId,
                                         const KnownDraftText& known);
    // Every row of the task, in list order (sort order, then creation time).
    static std::vector<Dialog> listDialogsForConversation(SqliteConnection& connection, const QString& conversationId);
    static std::vector<Dialog> listVisibleDialogsForConversation(SqliteConnection& connection,
                                                                 const QString& conversationId);
    // The task's most recently updated open prompt (the later created on a tie).
    static std::optional<Dialog> latestOpenDialog(SqliteConnection& connection, const QString& conversationId);
    // One past the largest sort order of any of the task's rows; 1 for a task without rows.
    static qint64 nextSortOrder(SqliteConnection& connection, const QString& conversationId);
    // The SQL text behind dialogListItemsForConversation (one bound task id), for measuring it.
    static const QString& dialogListItemsForConversationSql();
    static std::vector<DialogListItem> dialogListItemsForConversation(SqliteConnection& connection,
                                                                      const QString& conversationId);
    // The task's first `count` prompts in list order, and whether they are all it has.
    static ListOpening<std::vector<DialogListItem>>
    firstDialogListItemsForConversation(SqliteConnection& connection, const QString& conversationId, std::size_t count);
    // The prompt's item while it is visible.
    static std::optional<DialogListItem> dialogListItemById(SqliteConnection& connection, const QString& dialogId);
    static std::vector<DialogQuickSearchScopeItem> dialogQuickSearchScope(SqliteConnection& connection,
                                                                          const QString& conversationId);

    // Inserts the row, or sets the change set's present columns on the row with the same id.
    static void upsert(WriteContext& context, const DialogsCompanion& values);
    // Answers the number of rows changed (0 for a missing prompt).
    static int updateById(WriteContext& context, const QString& dialogId, const DialogsCompanion& values);
    // Answers the number of rows deleted; the prompt's versions, tag links and attachment rows go
    // with it through the schema's cascades.
    static int deleteById(WriteContext& context, const QString& dialogId);

    QCoro::Task<std::optional<Dialog>> getById(const QString& dialogId);
    // The row judged as matchDraftText judges it against what `known` answers on the worker, and
    // read whole only when it holds another text.
    struct JudgedRow {
        DraftTextJudgement judgement;
        std::optional<Dialog> row;
    };
    QCoro::Task<JudgedRow> judgeDraftText(const QString& dialogId, std::function<KnownDraftText()> known);
    QCoro::Task<std::vector<Dialog>> listDialogsForConversation(const QString& conversationId);
    QCoro::Task<std::vector<Dialog>> listVisibleDialogsForConversation(const QString& conversationId);
    QCoro::Task<std::optional<Dialog>> latestOpenDialog(const QString& conversationId);
    QCoro::Task<qint64> nextSortOrder(const QString& conversationId);
    QCoro::Task<void> upsert(const DialogsCompanion& values);
    QCoro::Task<int> updateById(const QString& dialogId, const DialogsCompanion& values);
    QCoro::Task<int> deleteById(const QString& dialogId);

    // Change streams: the current result at once, then each changed result after a committed
    // write to a table the statement reads. The stream ends when the returned watch is destroyed.
    // The prompt's row judged on the worker against what `known` answers there at each run (called
    // on the worker), so that no text travels: the judgement at once, then one after every committed
    // write to the prompts, alike or not.
    Watch<DraftTextJudgement> watchDraftTextMatch(const QString& dialogId, std::function<KnownDraftText()> known,
                                                  std::function<void(const DraftTextJudgement&)> onResult,
                                                  ErrorCallback onError = {});
    // The task's prompt list, delivered after every run with what changed since the run before
    // (nothing when it is the same list); the list is shared with the worker, not copied. With
    // `promptsAhead`, the first delivery holds only that many prompts when the task has more, and
    // says it is not complete; the whole list follows at once.
    Watch<KeyedListDelivery<DialogListItem>>
    watchDialogsForConversation(const QString& conversationId,
                                std::function<void(const KeyedListDelivery<DialogListItem>&)> onResult,
                                ErrorCallback onError = {}, std::size_t promptsAhead = 0);
    Watch<std::optional<DialogListItem>>
    watchDialogListItemById(const QString& dialogId, std::function<void(const std::optional<DialogListItem>&)> onResult,
                            ErrorCallback onError = {});
    Watch<std::vector<DialogQuickSearchScopeItem>>
    watchDialogQuickSearchScope(const QString& conversationId,
                                std::function<void(const std::vector<DialogQuickSearchScopeItem>&)> onResult,
                                ErrorCallback onError = {});

private:
    AppDatabase& database_;
};

} // namespace quillory
