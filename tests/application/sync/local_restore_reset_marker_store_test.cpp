/*
 * Checks how the restore reset marker survives on disk, using real files in a temporary directory.
 * The fixture plants raw bytes at the two paths the store reports, runs the store's read, write or
 * clear to completion, then compares both the result and what is left on disk. A read may change
 * the disk: it can move a finished temporary file into place or drop a broken one, so the tests
 * look at the files after the call.
 */
#include "application/services/sync/local_restore_reset_marker_store.h"

#include "core/quillory_error.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

RestoreResetMarker marker(const char* clientRestoreId, const QString& phase)
{
    RestoreResetMarker value{true, QString::fromUtf8(clientRestoreId), phase};
    value.expectedCounts = {{QStringLiteral("projects"), 1}};
    return value;
}

// The write test compares the marker file with these bytes, so a change to indented output would
// fail it even though the content still decodes.
QByteArray encoded(const RestoreResetMarker& value)
{
    return QByteArray::fromStdString(value.toJson().dump());
}

class LocalRestoreResetMarkerStoreTest : public ::testing::Test {
protected:
    // The root is one level down, so the marker lands in the temporary directory itself.
    LocalRestoreResetMarkerStoreTest()
        : layout(parent.filePath(QStringLiteral("Quillory")))
        , store(layout)
    {
    }

    void put(const QString& path, const QByteArray& content) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that can't be opened gives nullopt while an empty file gives an empty array. The case
    // of an empty temporary file left in place relies on that difference.
    static std::optional<QByteArray> contentOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return file.readAll();
    }

    // Members are built in this order: the layout takes its path from parent and the store takes
    // the layout, so they can't be reordered.
    testing::TemporaryStorageRoot parent;
    AppStorageLayout layout;
    LocalRestoreResetMarkerStore store;
    const RestoreResetMarker older = marker("older", RestoreResetMarker::importStarted);
    const RestoreResetMarker newer = marker("newer", RestoreResetMarker::localReplacedBackendResetRequired);
};

TEST_F(LocalRestoreResetMarkerStoreTest, LivesBesideTheRoot)
{
    EXPECT_EQ(store.markerFilePath(), parent.filePath(QStringLiteral(".quillory_restore_reset_marker.json")));
    EXPECT_EQ(store.temporaryFilePath(), store.markerFilePath() + QStringLiteral(".tmp"));
}

TEST_F(LocalRestoreResetMarkerStoreTest, ReadRecoversFromEveryInterruptedWrite)
{
    // A compact JSON object cut off before its closing brace never parses, so this stands for a
    // write that stopped halfway.
    const QByteArray truncated = encoded(newer).left(20);
    // In the file columns nullopt means the file is absent, and an empty array means it exists
    // with no bytes.
    struct Case {
        const char* name;
        std::optional<QByteArray> markerFile;
        std::optional<QByteArray> temporaryFile;
        std::optional<RestoreResetMarker> expected;
        // What is on disk afterwards.
        std::optional<QByteArray> markerAfter;
        std::optional<QByteArray> temporaryAfter;
    };
    const Case cases[] = {
        {"neither file", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"marker only", encoded(older), std::nullopt, older, encoded(older), std::nullopt},
        {"complete temporary alone is moved into place", std::nullopt, encoded(newer), newer, encoded(newer),
         std::nullopt},
        {"complete temporary wins over the older marker", encoded(older), encoded(newer), newer, encoded(newer),
         std::nullopt},
        {"truncated temporary gives way to the marker", encoded(older), truncated, older, encoded(older), std::nullopt},
        {"empty temporary alone is a first write that never began", std::nullopt, QByteArray(), std::nullopt,
         std::nullopt, QByteArray()},
        {"empty temporary gives way to the marker", encoded(older), QByteArray(), older, encoded(older), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous case left behind has to go first.
        // Removing a file that isn't there merely returns false.
        QFile::remove(store.markerFilePath());
        QFile::remove(store.temporaryFilePath());
        if (c.markerFile) {
            put(store.markerFilePath(), *c.markerFile);
        }
        if (c.temporaryFile) {
            put(store.temporaryFilePath(), *c.temporaryFile);
        }
        EXPECT_EQ(runToCompletion(store.read()), c.expected);
        EXPECT_EQ(contentOf(store.markerFilePath()), c.markerAfter);
        EXPECT_EQ(contentOf(store.temporaryFilePath()), c.temporaryAfter);
    }
}

TEST_F(LocalRestoreResetMarkerStoreTest, UndecodableFilesFailTheReadAndStayForInspection)
{
    // With no marker to fall back on, a cut temporary file is an error, whereas an empty one reads
    // as no marker at all.
    put(store.temporaryFilePath(), encoded(newer).left(20));
    EXPECT_THROW(runToCompletion(store.read()), FormatError);
    EXPECT_TRUE(QFile::exists(store.temporaryFilePath()));

    // Without this the read would meet the broken temporary file again and the marker's own
    // decoding would go untested.
    QFile::remove(store.temporaryFilePath());
    // This is well-formed JSON with a string in place of the boolean, so the failure comes from
    // the field's type and not from parsing.
    put(store.markerFilePath(), R"({"restoreResetRequired":"yes"})");
    EXPECT_THROW(runToCompletion(store.read()), FormatError);
    EXPECT_TRUE(QFile::exists(store.markerFilePath()));
}

TEST_F(LocalRestoreResetMarkerStoreTest, WriteReplacesCompactlyAndClearRemovesBothFiles)
{
    runToCompletion(store.write(older));
    // The second write meets an existing marker and has to replace it.
    runToCompletion(store.write(newer));
    EXPECT_EQ(contentOf(store.markerFilePath()), encoded(newer));
    EXPECT_FALSE(QFile::exists(store.temporaryFilePath()));
    EXPECT_EQ(runToCompletion(store.read()), newer);

    put(store.temporaryFilePath(), encoded(older).left(10));
    runToCompletion(store.clear());
    EXPECT_FALSE(QFile::exists(store.markerFilePath()));
    EXPECT_FALSE(QFile::exists(store.temporaryFilePath()));
    // Clearing again with both files gone must not throw.
    runToCompletion(store.clear());
    EXPECT_EQ(runToCompletion(store.read()), std::nullopt);
}

TEST_F(LocalRestoreResetMarkerStoreTest, AMarkerThatCannotBeReadFailsWithTheFileSystemError)
{
    put(store.markerFilePath(), encoded(older));
    QFile::setPermissions(store.markerFilePath(), QFileDevice::Permissions());
    // A privileged user can open the file despite its empty permission set, and then the read
    // error can't be provoked.
    if (QFile(store.markerFilePath()).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with permissions that read any file";
    }
    EXPECT_THROW(runToCompletion(store.read()), QuilloryError);
    QFile::setPermissions(store.markerFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
} // namespace quillory
