/*
 * Plays two devices of one account against a loopback sync service and checks how competing edits
 * of one prompt are settled. Each device has its own library, recorder and push and pull services;
 * what one does reaches the other only through the server. The laptop creates and pushes a task,
 * the desk pulls it, and both then edit the prompt before either pushes again. Because the laptop
 * pushes first, the desk's push is stale and its text has to survive as a conflict copy, which the
 * last pulls bring to both devices.
 */
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/local_sync_push_service.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "support/loopback_sync_server.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/signed_in_sync_device.h"
#include "support/sync_test_account.h"
#include "support/sync_test_ids.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QNetworkAccessManager>

namespace quillory::testing {
namespace {

using namespace std::chrono_literals;

// One device of the account: its own library, signed in under its own device id, pushing and
// pulling through the loopback service.
class Device {
public:
    // The sync state row, holding the account's generation, is written here so that it exists
    // before the first push or pull. The members declared below with their own initializers, such
    // as push_ and pull_, are already built when this body runs.
    Device(QNetworkAccessManager& http, LoopbackSyncServer& server, SignedInSyncDevice& tokens, QString deviceId,
           QString displayName, const QString& generation)
        : deviceId_(std::move(deviceId))
        , displayName_(std::move(displayName))
        , pushTransport_(http, server.pushUrl(), tokens, 10s)
        , pullTransport_(http, server.pullUrl(), tokens, 10s)
    {
        library.write<void>([this, generation](WriteContext& context) {
            SyncStateRepository(library.database(), library.clock())
                .upsertSyncState(context, kAccount, SyncBootstrapState::initialSyncPending, generation);
        });
    }

    // Every pass of one sync's push, until nothing is ready.
    void push()
    {
        // Settling a conflict can queue new mutations, such as those of the conflict copy, so one
        // pass may not be enough. With a single edit, pass 0 finds work and pass 1 finds none and
        // returns. The limit of ten turns a push that keeps producing work into a test failure
        // instead of an endless loop. The last argument is true on the first pass only.
        for (int pass = 0; pass < 10; ++pass) {
            const LocalSyncPushResult result =
                runToCompletion(push_.pushReadyMutations(kAccount, deviceId_, displayName_, pass == 0));
            if (result.readyCount == 0) {
                return;
            }
            // Adds up over the passes and over repeated push() calls, so a test reads the totals
            // since the device was made. Only these two fields of counted are filled.
            counted.autoHandledConflictCount += result.autoHandledConflictCount;
            counted.permanentFailureCount += result.permanentFailureCount;
        }
        ADD_FAILURE() << "the push did not come to rest";
    }

    void pull() { runToCompletion(pull_.pullChanges(kAccount, 200, deviceId_, displayName_)); }

    // A new task holding one prompt, recorded for sync as the workspace records them.
    std::pair<QString, QString> createTaskWithPrompt(const QString& draft)
    {
        // Returns the task id first and the prompt id second. The repository creates the task, but
        // the prompt's row is inserted directly and its mutation recorded in a separate step.
        ConversationRepository conversations(library.database(), ids_, library.clock());
        const QString taskId =
            runToCompletion(conversations.createConversation(3, QStringLiteral("project_no_project")));
        const QString promptId = ids_.newId();
        library.insertDialog({.id = promptId,
                              .conversationId = taskId,
                              .status = QStringLiteral("OPEN"),
                              .draftText = draft,
                              .sortOrder = 1});
        library.write<void>([this, promptId](WriteContext& context) {
            // The row is read back through the write's own connection, so the recorder gets it as
            // stored. The insert above has to come first, because the result is dereferenced
            // without a check.
            prompts_.recordCreateIfUnknown(context, *DialogRepository::getById(context.connection(), promptId));
        });
        return {taskId, promptId};
    }

    // Typing into a prompt, saved and recorded as the editor's checkpoint does.
    void type(const QString& promptId, const QString& draft)
    {
        // The update and its recording share one write, and the row is read again after the update
        // so that the recorder sees the new draft. The prompt has to exist on this device already,
        // created here or pulled, since an update of a missing row changes nothing.
        library.write<void>([this, promptId, draft](WriteContext& context) {
            context.connection().execute(QStringLiteral("UPDATE dialogs SET draft_text = ? WHERE id = ?"),
                                         {draft, promptId});
            prompts_.recordIfNeeded(context, *DialogRepository::getById(context.connection(), promptId), true, false);
        });
    }

    QString draftOf(const QString& promptId)
    {
        return library.text(QStringLiteral("SELECT draft_text FROM dialogs WHERE id = ?"), {promptId});
    }

    // The drafts of the prompts of the conflict copies made of `taskId`.
    QStringList copiedDrafts(const QString& taskId)
    {
        // Finds copies through conflict_origin_conversation_id, so it works alike on the device
        // that made the copy and on one that pulled it. A task without copies gives an empty list.
        return library.read<QStringList>([taskId](SqliteConnection& connection) {
            QStringList drafts;
            for (const SqlRow& row : connection.query(
                     QStringLiteral(
                         "SELECT d.draft_text FROM dialogs d JOIN conversations c ON c.id = d.conversation_id "
                         "WHERE c.conflict_origin_conversation_id = ?"),
                     {taskId})) {
                drafts << std::get<QString>(row.at(0));
            }
            return drafts;
        });
    }

    // Declared first, so it is built before the members that use its database and clock and
    // destroyed after them.
    TestLibraryDatabase library;
    LocalSyncPushResult counted;

private:
    QString deviceId_;
    QString displayName_;
    IdGenerator ids_;
    // Places the attachment storage beside this device's database file.
    AppStorageLayout layout_{QFileInfo(library.database().path()).absolutePath()};
    AttachmentStorageService storage_{ids_, layout_};
    LibraryOperationCoordinator operations_;
    ManualTimerFactory timers_{library.clock()};
    LocalDeletePurgeService purge_{library.database(), storage_, operations_, library.clock(), timers_};
    DialogSyncMutationRecorder prompts_{library.database(), ids_, library.clock()};
    HttpSyncPushTransport pushTransport_;
    HttpSyncPullTransport pullTransport_;
    // The two services come last because they are built from the members above; moving them up
    // would hand them objects that are not constructed yet.
    LocalSyncPushService push_{library.database(), purge_, pushTransport_, ids_, library.clock()};
    LocalSyncPullService pull_{library.database(), pullTransport_, purge_, ids_, library.clock()};
};

class TwoDeviceStalePushTest : public ::testing::Test {
protected:
    // The server comes first because the account client below takes its endpoints from it.
    LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, SyncTestAccount::endpoints(server), 10s};
};

TEST_F(TwoDeviceStalePushTest, TheSecondEditOfAPromptBecomesAConflictCopyOnBothDevices)
{
    // Signing up creates the account, so it has to come before the desk signs in to it under its
    // own device name.
    SignedInSyncDevice laptopTokens(accounts, SyncTestAccount::signUp(server, accounts, QStringLiteral("laptop")));
    SignedInSyncDevice deskTokens(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("desk")));
    HttpSyncStateBootstrapClient stateClient(http, server.stateUrl(), laptopTokens, 10s);
    // Fetched once with the laptop's tokens and given to both devices, so they start from the same
    // generation of the account's library.
    const QString generation = runToCompletion(stateClient.fetchState(std::nullopt)).activeGenerationId;
    Device laptop(http, server, laptopTokens, QStringLiteral("laptop"), QStringLiteral("Laptop"), generation);
    Device desk(http, server, deskTokens, QStringLiteral("desk"), QStringLiteral("Desk"), generation);

    const auto [task, prompt] = laptop.createTaskWithPrompt(QStringLiteral("first words"));
    laptop.push();
    // The desk needs the prompt before it can type into it, and both edits then start from the
    // same synced version.
    desk.pull();
    ASSERT_EQ(desk.draftOf(prompt), QStringLiteral("first words"));

    // Both devices type before either pushes, so neither edit knows of the other.
    laptop.type(prompt, QStringLiteral("typed on the laptop"));
    desk.type(prompt, QStringLiteral("typed on the desk"));
    // This order decides the outcome: the laptop's edit is accepted and makes the desk's version
    // stale. Swapped, the desk's text would stand and the laptop's would become the copy.
    laptop.push();
    desk.push();

    EXPECT_EQ(desk.counted.autoHandledConflictCount, 1) << "the desk's edit came back stale and was settled";
    EXPECT_EQ(desk.counted.permanentFailureCount, 0);
    // A conflict that was settled automatically leaves nothing staged for the user to look at.
    EXPECT_EQ(desk.library.scalar(QStringLiteral("SELECT COUNT(*) FROM conflict_staging")), 0);
    EXPECT_EQ(desk.library.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_mutations")), 0)
        << "the conflict copy reached the server";

    // The laptop learns of the conflict copy only through this round of pulls, as it was made by
    // the desk's push.
    desk.pull();
    laptop.pull();
    for (Device* device : {&laptop, &desk}) {
        SCOPED_TRACE(device == &laptop ? "laptop" : "desk");
        EXPECT_EQ(device->draftOf(prompt), QStringLiteral("typed on the laptop")) << "the server's version stands";
        // Comparing the whole list also rules out a second copy or a second prompt within the
        // copy.
        EXPECT_EQ(device->copiedDrafts(task), QStringList{QStringLiteral("typed on the desk")})
            << "the desk's words live on in one conflict copy";
        // The copy carries the display name "Desk", not the device id "desk", and on the laptop
        // too, where it arrived through the server.
        EXPECT_EQ(device->library.text(QStringLiteral("SELECT conflict_source_device_name FROM conversations WHERE "
                                                      "conflict_origin_conversation_id = ?"),
                                       {task}),
                  QStringLiteral("Desk"));
    }
}

} // namespace
} // namespace quillory::testing
