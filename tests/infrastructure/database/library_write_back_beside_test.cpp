#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// A library whose file went is written back at quit beside whatever is at its path now, under the
// first "(written back)" name nothing holds; the files already there are left as they were.
TEST(LibraryWriteBackBesideTest, GoesBesideUnderTheFirstWrittenBackNameThatIsFree)
{
    testing::TemporaryStorageRoot root;
    const QString path = root.filePath(QStringLiteral("data.sqlite"));
    AppDatabase database(path, SystemClock::shared());
    runToCompletion(database.read<int>([](SqliteConnection&) { return 0; }));

    ASSERT_TRUE(QFile::remove(path));
    root.writeFile(QStringLiteral("data.sqlite"), "someone else's file");
    root.writeFile(QStringLiteral("data (written back).sqlite"), "an earlier write-back");
    ASSERT_TRUE(runToCompletion(database.connection().fileHasMoved()));

    const QString placed = runToCompletion(database.writeBack(LibraryWriteBackPlace::besideWhatIsThere));

    EXPECT_EQ(placed, root.filePath(QStringLiteral("data (written back 2).sqlite")));
    EXPECT_TRUE(QFile::exists(placed));
    EXPECT_EQ(root.readFile(QStringLiteral("data.sqlite")), "someone else's file");
    EXPECT_EQ(root.readFile(QStringLiteral("data (written back).sqlite")), "an earlier write-back");
}

} // namespace
} // namespace quillory
