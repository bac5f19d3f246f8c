/*
 * Pins the text under which the sync enumerations are stored and shows how a queued mutation row
 * carries them to SQLite and back. The typed tests compare each enumeration with a hand-written
 * list of names, so renaming a value breaks a test before it makes rows already stored unreadable.
 * A table of cases then fixes which operations need a base row version. The remaining tests send
 * rows through the table operations into an in-memory database and look at the result both as
 * typed values and as raw SQL text.
 */
#include "domain/records/local_sync_types.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_error.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Left without a definition, so an enumeration added to StoredEnums without its expected names
// fails to compile.
template <typename E> struct ExpectedNames;

// The names come in as variadic arguments because their commas would otherwise split them into
// separate macro parameters. The type name is the macro's first argument turned into text, so it
// has to be written as enumText prints it, without a namespace.
#define QUILLORY_EXPECT_NAMES(Enum, ...)                                                                               \
    template <> struct ExpectedNames<Enum> {                                                                           \
        static QStringList names() { return {__VA_ARGS__}; }                                                           \
        static QString typeName() { return QStringLiteral(#Enum); }                                                    \
    };

// The order counts as well as the spelling, since the lists are compared element by element with
// what enumValues yields.
QUILLORY_EXPECT_NAMES(SyncEntityType, "project", "conversation", "dialog", "dialogVersion", "tag", "dialogTagLink",
                      "snippet", "attachment")
QUILLORY_EXPECT_NAMES(PendingMutationStatus, "queued", "blocked", "processing", "retryScheduled", "failed")
QUILLORY_EXPECT_NAMES(PendingMutationOperation, "create", "update", "deleteEntity", "upsert", "addLink", "removeLink",
                      "createDialogVersion", "setDirectConversationStatus")
QUILLORY_EXPECT_NAMES(SyncBootstrapState, "notStarted", "initialSyncPending", "initialSyncInProgress", "ready",
                      "failed")
QUILLORY_EXPECT_NAMES(ConflictKind, "staleWrite", "deleteConflict", "uniquenessConflict", "remoteDeleted", "unknown")
QUILLORY_EXPECT_NAMES(ConflictForkJobStatus, "pending", "completed")
QUILLORY_EXPECT_NAMES(AttachmentAvailabilityState, "available", "missing", "evicted")
QUILLORY_EXPECT_NAMES(AttachmentTransferDirection, "upload", "download")
QUILLORY_EXPECT_NAMES(AttachmentTransferJobStatus, "queued", "inProgress", "retryScheduled", "failed", "completed")

template <typename E> class StoredEnumTest : public ::testing::Test {
};

using StoredEnums =
    ::testing::Types<SyncEntityType, PendingMutationStatus, PendingMutationOperation, SyncBootstrapState, ConflictKind,
                     ConflictForkJobStatus, AttachmentAvailabilityState, AttachmentTransferDirection,
                     AttachmentTransferJobStatus>;
TYPED_TEST_SUITE(StoredEnumTest, StoredEnums);

// For SyncEntityType the first value must give the name "project" and the text
// "SyncEntityType.project", and both the name and the column form must lead back to the same
// value.
TYPED_TEST(StoredEnumTest, EveryValueIsStoredByItsExactNameAndReadBack)
{
    QStringList names;
    for (TypeParam value : enumValues<TypeParam>()) {
        names << enumName(value);
        EXPECT_EQ(enumFromName<TypeParam>(enumName(value)), value);
        EXPECT_EQ(enumText(value), ExpectedNames<TypeParam>::typeName() + QLatin1Char('.') + enumName(value));
        // The value's column form and back, as a row read does it.
        EXPECT_EQ(ColumnCodec<TypeParam>::fromSql(ColumnCodec<TypeParam>::toSql(value)), value);
    }
    // Comparing whole lists also catches a value that was added, dropped or moved, which the round
    // trips above would let through.
    EXPECT_EQ(names, ExpectedNames<TypeParam>::names());
}

// With "project" as the first name, the lookup has to refuse "PROJECT", the empty string and
// "project " with a trailing space. Upper-casing gives a wrong name only because the expected
// names begin in lower case.
TYPED_TEST(StoredEnumTest, NamesAreCaseSensitiveWithoutFallback)
{
    const QString first = ExpectedNames<TypeParam>::names().front();
    for (const QString& wrong : {first.toUpper(), QString(), first + QLatin1Char(' ')}) {
        try {
            enumFromName<TypeParam>(wrong);
            FAIL() << wrong.toStdString();
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("No enum value with that name"));
        }
    }
}

TEST(RequiresBaseRowVersionTest, OnlyUpdatesDeletesAndDirectStatusChanges)
{
    const std::pair<PendingMutationOperation, bool> cases[] = {
        {PendingMutationOperation::create, false},
        {PendingMutationOperation::update, true},
        {PendingMutationOperation::deleteEntity, true},
        {PendingMutationOperation::upsert, false},
        {PendingMutationOperation::addLink, false},
        {PendingMutationOperation::removeLink, false},
        {PendingMutationOperation::createDialogVersion, false},
        {PendingMutationOperation::setDirectConversationStatus, true},
    };
    // A new operation makes the sizes differ and stops the test here, until someone decides
    // whether it needs a base row version.
    ASSERT_EQ(std::size(cases), enumValues<PendingMutationOperation>().size());
    for (const auto& [operation, expected] : cases) {
        EXPECT_EQ(requiresBaseRowVersion(operation), expected) << enumText(operation).toStdString();
    }
}

// Each test gets a fresh fixture and so an empty database of its own, holding just the one table
// built from its spec.
class PendingMutationRowTest : public ::testing::Test {
protected:
    void SetUp() override { connection.executeScript(PendingMutationsTable::spec().createTableSql()); }

    // Sets only what an insert must supply; the remaining columns are left to their defaults. The
    // operation is one that requiresBaseRowVersion answers true for, yet no base version is given
    // and the row is accepted, so the table itself does not enforce that rule.
    PendingMutationsCompanion required(const QString& id, qint64 sequence) const
    {
        return {.clientMutationId = id,
                .entityType = SyncEntityType::dialogTagLink,
                .entityId = QStringLiteral("e"),
                .operation = PendingMutationOperation::setDirectConversationStatus,
                .changedFieldsJson = QStringLiteral("{}"),
                .localEnqueueSeq = sequence,
                .createdAt = 10,
                .updatedAt = 11};
    }

    SqliteConnection connection{QStringLiteral(":memory:")};
    // Declared after the connection it is built on, so it is constructed later and destroyed
    // earlier.
    TableOperations<PendingMutationsTable> mutations{connection};
};

// The second insert at the end has a new key, m2, but repeats sequence 1, so it is the sequence
// that collides and not the key.
TEST_F(PendingMutationRowTest, RequiredFieldsOnlyReadBackWithTheDefaults)
{
    mutations.insert(required(QStringLiteral("m1"), 1));
    const PendingMutation expected{.clientMutationId = QStringLiteral("m1"),
                                   .entityType = SyncEntityType::dialogTagLink,
                                   .entityId = QStringLiteral("e"),
                                   .operation = PendingMutationOperation::setDirectConversationStatus,
                                   .changedFieldsJson = QStringLiteral("{}"),
                                   .localEnqueueSeq = 1,
                                   .status = PendingMutationStatus::queued,
                                   .attemptCount = 0,
                                   .createdAt = 10,
                                   .updatedAt = 11};
    EXPECT_EQ(mutations.selectByKey({QStringLiteral("m1")}), expected);
    // Plain SQL goes round the column codec and shows the text that is really in the table.
    EXPECT_EQ(connection.queryScalar(QStringLiteral("SELECT operation || '/' || entity_type FROM pending_mutations")),
              SqlValue(QStringLiteral("setDirectConversationStatus/dialogTagLink")));
    EXPECT_EQ(expected.toString(),
              QStringLiteral("PendingMutation(clientMutationId: m1, accountId: null, deviceId: null, entityType: "
                             "SyncEntityType.dialogTagLink, entityId: e, operation: "
                             "PendingMutationOperation.setDirectConversationStatus, changedFieldsJson: {}, "
                             "baseRowVersion: null, localEnqueueSeq: 1, status: PendingMutationStatus.queued, "
                             "attemptCount: 0, retryAfterAt: null, dependencyMutationId: null, createdAt: 10, "
                             "updatedAt: 11, lastErrorCode: null, lastErrorMessage: null)"));
    // JSON carries the bare name, while toString puts the type name in front of it.
    EXPECT_EQ(expected.toJson()["status"], "queued");

    // The enqueue sequence is unique.
    EXPECT_THROW(mutations.insert(required(QStringLiteral("m2"), 1)), SqliteError);
}

TEST_F(PendingMutationRowTest, AStoredNameOutsideTheEnumerationMakesTheRowUnreadable)
{
    mutations.insert(required(QStringLiteral("m1"), 1));
    // Written as raw SQL because the typed companion can only hold real enum values. The database
    // accepts "Queued", so the wrong case comes to light only when the row is read.
    connection.execute(QStringLiteral("UPDATE pending_mutations SET status = ?"), {QStringLiteral("Queued")});
    try {
        mutations.select();
        FAIL() << "the row should not be readable";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No enum value with that name"));
    }
}

// An insert lacking these columns is not stopped by a check in C++: the error is a SqliteError,
// raised by the database.
TEST_F(PendingMutationRowTest, EnumerationColumnsAreLeftToTheDatabaseNotNull)
{
    PendingMutationsCompanion withoutEnums = required(QStringLiteral("m1"), 1);
    withoutEnums.entityType = Value<SyncEntityType>::absent();
    withoutEnums.operation = Value<PendingMutationOperation>::absent();
    EXPECT_THROW(mutations.insert(withoutEnums), SqliteError);
}

} // namespace
} // namespace quillory
