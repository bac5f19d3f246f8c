#include "infrastructure/repositories/dialog_repository.h"

#include "infrastructure/database/row_owner.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/table_row_columns.h"
#include "infrastructure/database/sqlite/utf8_text.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/tag_names_json.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

#include <algorithm>
#include <tuple>

namespace quillory {
namespace {

const QString kDialogsTable = QStringLiteral("dialogs");
const QString kListOrder = QStringLiteral("ORDER BY d.sort_order ASC, d.created_at ASC");

// A prompt's search body is its text as sync last carried it: a write of the draft that names no
// body of its own (an edit here) carries the draft into it, so no stale text lingers there.
DialogsCompanion withSearchBodyFollowingDraft(DialogsCompanion values)
{
    if (values.draftText.isPresent() && values.plainTextSearchBody.isAbsent()) {
        values.plainTextSearchBody = values.draftText;
    }
    return values;
}

const QSet<QString>& listItemTables()
{
    static const QSet<QString> tables = {kDialogsTable,
                                         QStringLiteral("dialog_tags"),
                                         QStringLiteral("tags"),
                                         QStringLiteral("dialog_versions"),
                                         QStringLiteral("attachments"),
                                         QStringLiteral("conversations"),
                                         QStringLiteral("entity_sync_meta")};
    return tables;
}

// What a task's prompt list reads of its task alone: its row, its prompts' rows and what hangs off
// them, and the sync bookkeeping of those and of the task's project (whether either is being
// deleted). Tag names are read from rows any task may share.
WatchedTables taskListItemTables(const QString& conversationId)
{
    QSet<QString> owned = listItemTables();
    owned.remove(QStringLiteral("tags"));
    return {listItemTables(), std::move(owned), [conversationId](SqliteConnection& connection) {
                QSet<QString> owners = {RowOwner::conversation(conversationId)};
                const std::optional<SqlValue> project = connection.queryScalar(
                    QStringLiteral("SELECT project_id FROM conversations WHERE id = ?;"), {conversationId});
                if (project && std::holds_alternative<QString>(*project)) {
                    owners.insert(RowOwner::project(std::get<QString>(*project)));
                }
                return owners;
            }};
}

const QSet<QString>& quickSearchTables()
{
    static const QSet<QString> tables = {kDialogsTable, QStringLiteral("dialog_versions"),
                                         QStringLiteral("conversations"), QStringLiteral("entity_sync_meta")};
    return tables;
}

QString conversationDialogsSql()
{
    QStringList lines = {QStringLiteral("SELECT d.*"), QStringLiteral("FROM dialogs d"),
                         QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
                         QStringLiteral("WHERE d.conversation_id = ?")};
    VisibleDialogFilter::appendTo(lines);
    lines << kListOrder;
    return joinSqlLines(lines);
}

// Tag names travel as a JSON array: a separator inside a name could never split it. `source`
// names the prompts' rows d and their tasks c, and ends in the WHERE clause the visibility filter
// adds to; `order`, when given, follows it.
QString listItemSql(const QStringList& source, const QString& order = QString())
{
    QStringList lines = {
        QStringLiteral("SELECT d.*,"),
        QStringLiteral("COALESCE((SELECT json_group_array(ordered_tags.name) FROM (   SELECT t.name AS name   "
                       "FROM dialog_tags dt   JOIN tags t ON t.id = dt.tag_id   WHERE dt.dialog_id = d.id   "
                       "ORDER BY t.name COLLATE NOCASE ASC ) AS ordered_tags), '[]') AS tag_names_json,"),
        // Only a prompt without a draft shows its saved text: a long prompt's versions are not read
        // for prompts that never show them.
        QStringLiteral("CASE WHEN COALESCE(d.draft_text, '') = '' THEN COALESCE((SELECT v.text FROM dialog_versions v "
                       "WHERE v.dialog_id = d.id ORDER BY v.version_number DESC LIMIT 1), '') ELSE '' END "
                       "AS latest_saved_text,"),
        QStringLiteral(
            "COALESCE((SELECT COUNT(*) FROM attachments a WHERE a.dialog_id = d.id), 0) AS attachment_count"),
    };
    lines << source;
    // The task's own checks read its row: they are made once, not again for each prompt.
    VisibleDialogFilter::appendTo(lines, QStringLiteral("c.id"));
    if (!order.isEmpty()) {
        lines << order;
    }
    return joinSqlLines(lines);
}

// A task's prompts in list order, the task's row looked up once before them. The rows are stepped
// in the order of the task's (conversation_id, sort_order) index and so never pass through SQLite's
// sorter: ordering by creation time as well made SQLite sort the rows themselves, copying a long
// prompt's whole draft and search body on every run of the list's watch, and ordering their keys in
// a subquery read each row twice (its creation time lies past its texts). Prompts sharing a
// position are put in creation order after the read.
QString conversationListItemsSql(const QString& limit = QString())
{
    return listItemSql({QStringLiteral("FROM conversations c"), QStringLiteral("CROSS JOIN dialogs d"),
                        QStringLiteral("WHERE c.id = ?1 AND d.conversation_id = c.id")},
                       QStringLiteral("ORDER BY d.sort_order ASC") + limit);
}

// The statement orders by position alone; prompts sharing one come in the order of their rows,
// and another plan of another SQLite might step them in another order still. Both are put right
// here, which costs only when the order is wrong.
void putInListOrder(std::vector<DialogListItem>& items)
{
    const auto before = [](const DialogListItem& a, const DialogListItem& b) {
        return std::tie(a.dialog.sortOrder, a.dialog.createdAt) < std::tie(b.dialog.sortOrder, b.dialog.createdAt);
    };
    if (!std::is_sorted(items.begin(), items.end(), before)) {
        std::stable_sort(items.begin(), items.end(), before);
    }
}

QString quickSearchSql()
{
    QStringList lines = {
        QStringLiteral("SELECT d.id,"),
        QStringLiteral("CASE"),
        QStringLiteral("WHEN d.draft_text <> '' THEN d.draft_text"),
        QStringLiteral("ELSE COALESCE(("),
        QStringLiteral("SELECT v.text"),
        QStringLiteral("FROM dialog_versions v"),
        QStringLiteral("WHERE v.dialog_id = d.id"),
        QStringLiteral("ORDER BY v.version_number DESC"),
        QStringLiteral("LIMIT 1"),
        QStringLiteral("), '')"),
        QStringLiteral("END AS source_text"),
        QStringLiteral("FROM dialogs d"),
        QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
        QStringLiteral("WHERE d.conversation_id = ?"),
    };
    VisibleDialogFilter::appendTo(lines);
    lines << kListOrder;
    return joinSqlLines(lines);
}

// Where a list of prompts holds the columns it reads apart from the rest of a prompt's row.
struct ListDialogPositions {
    explicit ListDialogPositions(const std::vector<int>& positions)
        : conversationId(positionOf(positions, "conversation_id"))
        , status(positionOf(positions, "status"))
        , draftText(positionOf(positions, "draft_text"))
        , searchBody(positionOf(positions, "plain_text_search_body"))
    {
    }

    static int positionOf(const std::vector<int>& positions, const char* sqlName)
    {
        const std::vector<ColumnSpec>& columns = DialogsTable::spec().columns();
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (columns[column].sqlName == QLatin1String(sqlName)) {
                return positions[column];
            }
        }
        return -1;
    }

    int conversationId;
    int status;
    int draftText;
    int searchBody;
};

// One prompt's row of a list, as readRowAt reads it: the task and the status come from pools
// (every prompt of a list shares its task, and a handful of statuses recur), the other texts are
// decoded into the read's shared blocks (a list of thousands of prompts then allocates, and its
// reader frees, a block per few dozen ids and short drafts instead of one string each), and the
// search body, which follows the draft, is the draft's own string when their bytes agree, so the
// list holds each prompt's text once. Made for each row, so the draft it shares is always the
// row's own.
class ListDialogRow {
public:
    ListDialogRow(const ResultRowReader& reader, const ListDialogPositions& positions,
                  RecurringTextPool& conversationIds, RecurringTextPool& statuses, BlockTextDecoder& texts)
        : reader_(reader)
        , positions_(positions)
        , conversationIds_(conversationIds)
        , statuses_(statuses)
        , texts_(texts)
    {
    }

    template <typename T> std::optional<T> read(int position) const
    {
        if constexpr (std::is_same_v<T, QString>) {
            if (position == positions_.conversationId) {
                return reader_.optionalRecurringText(position, conversationIds_);
            }
            if (position == positions_.status) {
                return reader_.optionalRecurringText(position, statuses_);
            }
            if (position == positions_.draftText) {
                draft_ = reader_.optionalText(position, texts_);
                return draft_;
            }
            if (position == positions_.searchBody && draft_ &&
                reader_.sameTextBytes(positions_.searchBody, positions_.draftText)) {
                return draft_;
            }
            return reader_.optionalText(position, texts_);
        }
        return reader_.read<T>(position);
    }

private:
    const ResultRowReader& reader_;
    const ListDialogPositions& positions_;
    RecurringTextPool& conversationIds_;
    RecurringTextPool& statuses_;
    BlockTextDecoder& texts_;
    mutable std::optional<QString> draft_;
};

// A prompt's row followed by its tag names, newest saved text (read only for an empty draft) and
// attachment count.
class ListItemColumns {
public:
    explicit ListItemColumns(const ResultRowReader& reader)
        : dialog_(resultColumnPositions<DialogsTable>(reader.columnNames()))
        , dialogColumns_(dialog_)
        , tagNames_(reader.position(QStringLiteral("tag_names_json")))
        , latestSavedText_(reader.position(QStringLiteral("latest_saved_text")))
        , attachmentCount_(reader.position(QStringLiteral("attachment_count")))
    {
    }

    DialogListItem read(const ResultRowReader& reader) const
    {
        DialogListItem item;
        item.dialog =
            readRowAt<Dialog>(dialog_, ListDialogRow(reader, dialogColumns_, conversationIds_, statuses_, texts_));
        item.tagNames = TagNamesJson::parse(reader.textBytes(tagNames_), tagNamePool_);
        item.latestSavedText = reader.text(latestSavedText_, texts_);
        item.attachmentCount = reader.integer(attachmentCount_);
        return item;
    }

private:
    std::vector<int> dialog_;
    ListDialogPositions dialogColumns_;
    mutable RecurringTextPool conversationIds_;
    mutable RecurringTextPool statuses_;
    int tagNames_;
    // A library uses a handful of tags on many prompts.
    mutable RecurringTextPool tagNamePool_;
    int latestSavedText_;
    int attachmentCount_;
    mutable BlockTextDecoder texts_;
};

class QuickSearchScopeColumns {
public:
    explicit QuickSearchScopeColumns(const ResultRowReader& reader)
        : id_(reader.position(QStringLiteral("id")))
        , sourceText_(reader.position(QStringLiteral("source_text")))
    {
    }

    DialogQuickSearchScopeItem read(const ResultRowReader& reader) const
    {
        return {reader.text(id_), reader.text(sourceText_)};
    }

private:
    int id_;
    int sourceText_;
};

} // namespace

DialogRepository::DialogRepository(AppDatabase& database)
    : database_(database)
{
}

std::optional<Dialog> DialogRepository::getById(SqliteConnection& connection, const QString& dialogId)
{
    return TableOperations<DialogsTable>(connection).selectByKey({dialogId});
}

std::optional<DialogRowStamps> DialogRepository::rowStampsById(SqliteConnection& connection, const QString& dialogId)
{
    static const QString sql = QStringLiteral("SELECT updated_at, current_version_number FROM dialogs WHERE id = ?");
    std::optional<DialogRowStamps> stamps;
    connection.forEachRow(sql, {dialogId}, [&stamps](const SqliteStatement& statement) {
        stamps = DialogRowStamps{statement.read<qint64>(0).value_or(0), statement.read<qint64>(1).value_or(0)};
    });
    return stamps;
}

DraftTextMatch DialogRepository::matchDraftText(SqliteConnection& connection, const QString& dialogId,
                                                const std::optional<QString>& known)
{
    static const QString sql = QStringLiteral("SELECT draft_text FROM dialogs WHERE id = ?");
    std::optional<DraftTextMatch> match;
    connection.forEachRow(sql, {dialogId}, [&known, &match](const SqliteStatement& statement) {
        // Compared from SQLite's own bytes: after every write the open prompt's row is judged, and
        // a long prompt made a QString for it cost more than the comparison.
        const std::optional<std::string_view> bytes = statement.textBytes(0);
        const bool holdsKnown = known && (bytes ? Utf8Text::equals(*bytes, *known)
                                                : statement.read<QString>(0).value_or(QString()) == *known);
        match = holdsKnown ? DraftTextMatch::holdsKnownText : DraftTextMatch::holdsOtherText;
    });
    return match.value_or(DraftTextMatch::rowMissing);
}

DraftTextMatch DialogRepository::matchDraftText(SqliteConnection& connection, const QString& dialogId,
                                                const KnownDraftText& known)
{
    if (known.text && known.heldAt && known.heldAt->dialogId == dialogId &&
        SqliteChangeMark::of(connection) == known.heldAt->mark) {
        return DraftTextMatch::holdsKnownText;
    }
    return matchDraftText(connection, dialogId, known.text);
}

std::vector<Dialog> DialogRepository::listDialogsForConversation(SqliteConnection& connection,
                                                                 const QString& conversationId)
{
    return TableOperations<DialogsTable>(connection)
        .select(QStringLiteral("conversation_id = ?"), {conversationId},
                QStringLiteral("sort_order ASC, created_at ASC"));
}

std::vector<Dialog> DialogRepository::listVisibleDialogsForConversation(SqliteConnection& connection,
                                                                        const QString& conversationId)
{
    static const QString sql = conversationDialogsSql();
    return readRecords<TableRowColumns<Dialog>>(connection, sql, {conversationId});
}

std::optional<Dialog> DialogRepository::latestOpenDialog(SqliteConnection& connection, const QString& conversationId)
{
    std::vector<Dialog> rows =
        TableOperations<DialogsTable>(connection)
            .select(QStringLiteral("conversation_id = ? AND status = ?"), {conversationId, QStringLiteral("OPEN")},
                    QStringLiteral("updated_at DESC, created_at DESC"), 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

qint64 DialogRepository::nextSortOrder(SqliteConnection& connection, const QString& conversationId)
{
    static const QString sql =
        joinSqlLines({QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) AS max_sort_order"),
                      QStringLiteral("FROM dialogs"), QStringLiteral("WHERE conversation_id = ?")});
    return std::get<qint64>(*connection.queryScalar(sql, {conversationId})) + 1;
}

const QString& DialogRepository::dialogListItemsForConversationSql()
{
    static const QString sql = conversationListItemsSql();
    return sql;
}

std::vector<DialogListItem> DialogRepository::dialogListItemsForConversation(SqliteConnection& connection,
                                                                             const QString& conversationId)
{
    std::vector<DialogListItem> items =
        readRecords<ListItemColumns>(connection, dialogListItemsForConversationSql(), {conversationId});
    putInListOrder(items);
    return items;
}

ListOpening<std::vector<DialogListItem>>
DialogRepository::firstDialogListItemsForConversation(SqliteConnection& connection, const QString& conversationId,
                                                      std::size_t count)
{
    // One row past those asked for tells whether the task has more. Prompts sharing the position
    // at the cut may be cut otherwise than the whole list orders them: the whole list's delivery
    // then describes its rows as rearranged.
    static const QString sql = conversationListItemsSql(QStringLiteral(" LIMIT ?2"));
    ListOpening<std::vector<DialogListItem>> opening;
    opening.records = readRecords<ListItemColumns>(connection, sql, {conversationId, qint64(count) + 1});
    opening.whole = opening.records.size() <= count;
    if (!opening.whole) {
        opening.records.pop_back();
    }
    putInListOrder(opening.records);
    return opening;
}

std::optional<DialogListItem> DialogRepository::dialogListItemById(SqliteConnection& connection,
                                                                   const QString& dialogId)
{
    static const QString sql = listItemSql({QStringLiteral("FROM dialogs d"),
                                            QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
                                            QStringLiteral("WHERE d.id = ?")});
    std::vector<DialogListItem> items = readRecords<ListItemColumns>(connection, sql, {dialogId});
    if (items.empty()) {
        return std::nullopt;
    }
    return std::move(items.front());
}

std::vector<DialogQuickSearchScopeItem> DialogRepository::dialogQuickSearchScope(SqliteConnection& connection,
                                                                                 const QString& conversationId)
{
    static const QString sql = quickSearchSql();
    return readRecords<QuickSearchScopeColumns>(connection, sql, {conversationId});
}

void DialogRepository::upsert(WriteContext& context, const DialogsCompanion& values)
{
    TableOperations<DialogsTable>(context.connection()).upsert(withSearchBodyFollowingDraft(values));
    context.noteChange(kDialogsTable, TableChangeKind::insert);
}

int DialogRepository::updateById(WriteContext& context, const QString& dialogId, const DialogsCompanion& values)
{
    const int changed = TableOperations<DialogsTable>(context.connection())
                            .updateByKey({dialogId}, withSearchBodyFollowingDraft(values));
    if (changed > 0) {
        context.noteChange(kDialogsTable, TableChangeKind::update);
    }
    return changed;
}

int DialogRepository::deleteById(WriteContext& context, const QString& dialogId)
{
    const int deleted = TableOperations<DialogsTable>(context.connection()).deleteByKey({dialogId});
    if (deleted > 0) {
        context.noteChange(kDialogsTable, TableChangeKind::deleted);
    }
    return deleted;
}

QCoro::Task<std::optional<Dialog>> DialogRepository::getById(const QString& dialogId)
{
    return database_.read<std::optional<Dialog>>(
        [dialogId](SqliteConnection& connection) { return getById(connection, dialogId); });
}

QCoro::Task<DialogRepository::JudgedRow> DialogRepository::judgeDraftText(const QString& dialogId,
                                                                          std::function<KnownDraftText()> known)
{
    return database_.read<JudgedRow>([dialogId, known = std::move(known)](SqliteConnection& connection) {
        const KnownDraftText now = known();
        JudgedRow judged{{matchDraftText(connection, dialogId, now), now.serial}, std::nullopt};
        if (judged.judgement.match == DraftTextMatch::holdsOtherText) {
            judged.row = getById(connection, dialogId);
        }
        return judged;
    });
}

QCoro::Task<std::vector<Dialog>> DialogRepository::listDialogsForConversation(const QString& conversationId)
{
    return database_.read<std::vector<Dialog>>([conversationId](SqliteConnection& connection) {
        return listDialogsForConversation(connection, conversationId);
    });
}

QCoro::Task<std::vector<Dialog>> DialogRepository::listVisibleDialogsForConversation(const QString& conversationId)
{
    return database_.read<std::vector<Dialog>>([conversationId](SqliteConnection& connection) {
        return listVisibleDialogsForConversation(connection, conversationId);
    });
}

QCoro::Task<std::optional<Dialog>> DialogRepository::latestOpenDialog(const QString& conversationId)
{
    return database_.read<std::optional<Dialog>>(
        [conversationId](SqliteConnection& connection) { return latestOpenDialog(connection, conversationId); });
}

QCoro::Task<qint64> DialogRepository::nextSortOrder(const QString& conversationId)
{
    return database_.read<qint64>(
        [conversationId](SqliteConnection& connection) { return nextSortOrder(connection, conversationId); });
}

QCoro::Task<void> DialogRepository::upsert(const DialogsCompanion& values)
{
    return database_.write<void>([values](WriteContext& context) { upsert(context, values); });
}

QCoro::Task<int> DialogRepository::updateById(const QString& dialogId, const DialogsCompanion& values)
{
    return database_.write<int>(
        [dialogId, values](WriteContext& context) { return updateById(context, dialogId, values); });
}

QCoro::Task<int> DialogRepository::deleteById(const QString& dialogId)
{
    return database_.write<int>([dialogId](WriteContext& context) { return deleteById(context, dialogId); });
}

DialogRepository::Watch<DraftTextJudgement>
DialogRepository::watchDraftTextMatch(const QString& dialogId, std::function<KnownDraftText()> known,
                                      std::function<void(const DraftTextJudgement&)> onResult, ErrorCallback onError)
{
    return database_.watch<DraftTextJudgement>(
        {kDialogsTable},
        [dialogId, known = std::move(known)](SqliteConnection& connection) {
            const KnownDraftText now = known();
            return DraftTextJudgement{matchDraftText(connection, dialogId, now), now.serial};
        },
        // Every verdict: a second outside write judged under the same serial as the first (whose
        // text is still being taken) reads alike, and must start a follow-up of its own.
        std::move(onResult), std::move(onError), QueryWatchRepeats::delivered);
}

DialogRepository::Watch<KeyedListDelivery<DialogListItem>>
DialogRepository::watchDialogsForConversation(const QString& conversationId,
                                              std::function<void(const KeyedListDelivery<DialogListItem>&)> onResult,
                                              ErrorCallback onError, std::size_t promptsAhead)
{
    using Records = std::vector<DialogListItem>;
    std::function<ListOpening<Records>(SqliteConnection&)> readOpening;
    if (promptsAhead > 0) {
        readOpening = [conversationId, promptsAhead](SqliteConnection& connection) {
            return firstDialogListItemsForConversation(connection, conversationId, promptsAhead);
        };
    }
    return database_.watchChanges<Records, KeyedListDelivery<DialogListItem>>(
        taskListItemTables(conversationId),
        [conversationId](SqliteConnection& connection) {
            return dialogListItemsForConversation(connection, conversationId);
        },
        [](const std::shared_ptr<const Records>& previous, std::shared_ptr<const Records> records) {
            KeyedListChanges changes =
                previous ? KeyedListChanges::between(
                               *previous, *records,
                               [](const DialogListItem& item) -> const QString& { return item.dialog.id; })
                         : KeyedListChanges::wholeList();
            return KeyedListDelivery<DialogListItem>{std::move(records), std::move(changes)};
        },
        std::move(onResult), std::move(onError), std::move(readOpening));
}

DialogRepository::Watch<std::optional<DialogListItem>> DialogRepository::watchDialogListItemById(
    const QString& dialogId, std::function<void(const std::optional<DialogListItem>&)> onResult, ErrorCallback onError)
{
    return database_.watch<std::optional<DialogListItem>>(
        listItemTables(), [dialogId](SqliteConnection& connection) { return dialogListItemById(connection, dialogId); },
        std::move(onResult), std::move(onError));
}

DialogRepository::Watch<std::vector<DialogQuickSearchScopeItem>> DialogRepository::watchDialogQuickSearchScope(
    const QString& conversationId, std::function<void(const std::vector<DialogQuickSearchScopeItem>&)> onResult,
    ErrorCallback onError)
{
    return database_.watch<std::vector<DialogQuickSearchScopeItem>>(
        quickSearchTables(),
        [conversationId](SqliteConnection& connection) { return dialogQuickSearchScope(connection, conversationId); },
        std::move(onResult), std::move(onError));
}

} // namespace quillory
