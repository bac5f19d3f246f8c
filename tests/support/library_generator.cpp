/*
 * Builds a library of made-up content whose rows follow from the seed. generate() creates the
 * projects, then the conversations with their dialogs, then the snippets, each step in database
 * writes it waits for before going on. The Generation object lives through the whole run and
 * carries the random sources and the clock from one write to the next. The order of the draws is
 * therefore part of the result: an added or moved draw changes the content that comes after it.
 */
#include "support/library_generator.h"

#include "app/workspace_repositories.h"
#include "application/services/conversation_upkeep/conversation_status_upkeep.h"
#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "core/dialog_status.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "support/manual_clock.h"
#include "support/prompt_text_generator.h"
#include "support/run_to_completion.h"
#include "support/seeded_id_generator.h"

namespace quillory::testing {
namespace {

// Everything one generation uses, built once from the seed: the workspace's repositories over a
// seeded id source and a fixed clock, so that the same seed gives the same rows.
class Generation {
public:
    // The XOR gives the text source another seed than the id source, whatever the seed is.
    Generation(AppDatabase& database, quint64 seed)
        : ids(seed)
        , text(seed ^ 0x9E3779B97F4A7C15ULL)
        , repositories(database, ids, clock)
        , statuses(database, repositories.conversations, repositories.dialogs, ids, clock)
    {
    }

    QString createConversation(WriteContext& context, const QString& projectId, int dialogCount, QStringList& dialogIds)
    {
        const QString id = repositories.conversations.createConversation(context, 1 + text.below(5), projectId);
        // Some conversations skip the rename and keep the title that createConversation gave them.
        if (!text.chance(10)) {
            repositories.conversations.renameConversation(context, id, text.taskTitle());
        }
        for (int index = 0; index < dialogCount; ++index) {
            dialogIds << addDialog(context, id);
        }
        // Status and summary are derived from the dialogs, so both refreshes come after the loop
        // that adds them, within the same write.
        statuses.refreshFromDialogs(context, id);
        ConversationSummaryUpkeep::refreshForConversation(context, id);
        return id;
    }

    // Adds one dialog with its versions and tags. The texts are made first, because the dialog row
    // needs the final draft and the version count, while the version rows need the dialog's id.
    QString addDialog(WriteContext& context, const QString& conversationId)
    {
        const QString id = ids.newId();
        // At least one second passes before each dialog, so creation times rise strictly in the
        // order of creation.
        clock.advance(1'000 + text.below(60'000));
        const qint64 createdAt = clock.nowMs();
        const int versionCount = text.below(maxVersions + 1);
        QString draft = text.promptText();
        QStringList savedTexts;
        // Each round saves the current draft and then revises it, so the draft ends one revision
        // past the last saved version. With two versions, the first text and its revision are
        // saved and the second revision is the draft; with none, the draft is the first text.
        for (int number = 1; number <= versionCount; ++number) {
            savedTexts << draft;
            draft = text.revisedText(draft);
        }
        const QString status = pickStatus();
        // Moves on by 0 to 599,999 ms, so updatedAt is never before createdAt. A done dialog
        // counts as completed at that same moment; the others have no completion time.
        clock.advance(text.below(600'000));
        const qint64 updatedAt = clock.nowMs();
        std::optional<qint64> completedAt;
        if (status == DialogStatus::done) {
            completedAt = updatedAt;
        }
        // The sort order is read over the write's own connection, so it takes in the dialogs added
        // earlier in this write.
        repositories.dialogs.upsert(context,
                                    {.id = id,
                                     .conversationId = conversationId,
                                     .status = status,
                                     .currentVersionNumber = versionCount,
                                     .draftText = draft,
                                     .sortOrder = DialogRepository::nextSortOrder(context.connection(), conversationId),
                                     .createdAt = createdAt,
                                     .updatedAt = updatedAt,
                                     .completedAt = Value<qint64>(completedAt)});
        // Versions count from 1 while savedTexts counts from 0. Each is based on the one before,
        // so version 3 names 2 and version 1 names none; their times lie 1 ms apart.
        for (int number = 1; number <= versionCount; ++number) {
            const QString& saved = savedTexts[number - 1];
            repositories.versions.insert(
                context, {.id = ids.newId(),
                          .dialogId = id,
                          .versionNumber = number,
                          .content = saved,
                          .basedOnVersionNumber = number > 1 ? Value<qint64>(number - 1) : Value<qint64>(),
                          .reason = QStringLiteral("MANUAL_SAVE_VERSION"),
                          .createdAt = createdAt + number,
                          .contentHash = TextNormalizer::normalizeComparableText(saved)});
        }
        QStringList tagNames;
        const int tagCount = text.below(maxTags + 1);
        // Names are drawn independently, so one dialog's list can hold the same name twice, or
        // once more in upper case.
        for (int index = 0; index < tagCount; ++index) {
            const QString name = text.tagName();
            tagNames << (text.chance(20) ? name.toUpper() : name);
        }
        if (!tagNames.isEmpty()) {
            repositories.tags.replaceDialogTags(context, id, tagNames);
        }
        return id;
    }

    // Compares one roll from 0 to 99 with rising bounds, which gives done 35, rejected 10, open
    // 30, draft 15 and executing 10 in a hundred. A roll of 44 fails the first test, passes the
    // second and gives rejected.
    QString pickStatus()
    {
        const int roll = text.below(100);
        if (roll < 35) {
            return DialogStatus::done;
        }
        if (roll < 45) {
            return DialogStatus::rejected;
        }
        if (roll < 75) {
            return DialogStatus::open;
        }
        if (roll < 90) {
            return DialogStatus::draft;
        }
        return DialogStatus::executing;
    }

    // Both limits are set by generate() after construction; at 0, dialogs get no saved versions
    // and no tags.
    int maxVersions = 0;
    int maxTags = 0;
    // Members are built in this order: the repositories take ids and clock, and statuses takes two
    // of the repositories, so each must stand below what it uses.
    SeededIdGenerator ids;
    PromptTextGenerator text;
    ManualClock clock{1'700'000'000'000};
    WorkspaceRepositories repositories;
    ConversationStatusUpkeep statuses;
};

} // namespace

GeneratedLibrary LibraryGenerator::generate(const LibraryShape& shape)
{
    Generation generation(database_, shape.seed);
    generation.maxVersions = shape.maxVersionsPerDialog;
    generation.maxTags = shape.maxTagsPerDialog;
    GeneratedLibrary library;

    library.projectIds = runToCompletion(database_.write<QStringList>([&](WriteContext& context) {
        QStringList ids;
        for (int index = 0; index < shape.projects; ++index) {
            ids << generation.repositories.projects.createProject(context, generation.text.projectName());
        }
        return ids;
    }));
    // A copy, so that the default project used when no projects were asked for does not show up
    // among the generated ids. It also keeps the list from being empty, which front() relies on
    // further down.
    QStringList projectIds = library.projectIds;
    if (projectIds.isEmpty()) {
        projectIds << runToCompletion(database_.read<QString>(
            [](SqliteConnection& connection) { return ProjectRepository::getDefaultProject(connection).id; }));
    }

    // The write captures local variables by reference; that holds because runToCompletion waits
    // for it before the lambda returns.
    const auto addConversation = [&](const QString& projectId, int dialogCount) {
        return runToCompletion(database_.write<QString>([&](WriteContext& context) {
            return generation.createConversation(context, projectId, dialogCount, library.dialogIds);
        }));
    };
    // The index is brought up to date per project rather than per prompt: each upkeep reads the
    // whole full-text table once, which per prompt would make generation quadratic.
    for (const QString& projectId : projectIds) {
        for (int index = 0; index < shape.conversationsPerProject; ++index) {
            // For an average of 4 this draws 1 to 7. The max keeps the bound at 1 or more, so an
            // average of 0 still gives one dialog.
            const int dialogCount = 1 + generation.text.below(std::max(1, 2 * shape.dialogsPerConversation - 1));
            library.conversationIds << addConversation(projectId, dialogCount);
        }
        runToCompletion(database_.write<int>([&projectId](WriteContext& context) {
            SearchRepository::syncProjectDialogsIndex(context, projectId);
            return 0;
        }));
    }
    // Added after its project was indexed, so this conversation needs an index run of its own.
    if (shape.largeConversationDialogs > 0) {
        library.largeConversationId = addConversation(projectIds.front(), shape.largeConversationDialogs);
        library.conversationIds << library.largeConversationId;
        runToCompletion(database_.write<int>([&library](WriteContext& context) {
            SearchRepository::syncConversationDialogsIndex(context, library.largeConversationId);
            return 0;
        }));
    }

    library.snippetIds = runToCompletion(database_.write<QStringList>([&](WriteContext& context) {
        QStringList ids;
        for (int index = 0; index < shape.snippets; ++index) {
            generation.clock.advance(1'000);
            const bool included = generation.text.chance(30);
            // Orders run from 0 to 4 only, so several snippets can share one, and others have
            // none.
            const std::optional<qint64> order =
                generation.text.chance(50) ? std::optional<qint64>(generation.text.below(5)) : std::nullopt;
            ids << *generation.repositories.snippets.saveSnippet(context, generation.text.snippetContent(),
                                                                 std::nullopt, included, order,
                                                                 generation.text.snippetTitle());
        }
        return ids;
    }));
    return library;
}

} // namespace quillory::testing
