/*
 * Tests how a stored attachment path becomes an absolute file path. A value resolves only if,
 * after trimming and turning backslashes into slashes, it is a relative path to an existing file
 * that really lies below attachments. All other values give no path, and so does a call without a
 * layout. Two temporary roots are used so that links can lead from the library to a file outside
 * it.
 */
#include "infrastructure/storage/local_attachment_path.h"

#include "infrastructure/storage/storage_test_helpers.h"
#include "support/temporary_storage_root.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(LocalAttachmentPathTest, ResolvesOnlyExistingFilesInsideAttachments)
{
    testing::TemporaryStorageRoot root;
    testing::TemporaryStorageRoot outside;
    const AppStorageLayout layout(root.path());
    root.writeFile(QStringLiteral("attachments/ab/x.pdf"), "pdf");
    root.writeFile(QStringLiteral("data.sqlite"), "db");
    outside.writeFile(QStringLiteral("secret.txt"), "secret");
    testing::makeSymlink(outside.filePath(QStringLiteral("secret.txt")),
                         root.filePath(QStringLiteral("attachments/ab/out.txt")));
    // Here the link is a directory in the middle of the path, so looking only at the last
    // component would not reveal that secret.txt lies outside.
    testing::makeSymlink(outside.path(), root.filePath(QStringLiteral("attachments/cd")));
    // A link is not refused as such: this one ends inside attachments and resolves. The result is
    // the path of the link, not that of x.pdf.
    testing::makeSymlink(root.filePath(QStringLiteral("attachments/ab/x.pdf")),
                         root.filePath(QStringLiteral("attachments/ab/alias.pdf")));

    // Expected for three spellings of the same file, and also used as an input, where the absolute
    // form must be refused.
    const QString inside = root.filePath(QStringLiteral("attachments/ab/x.pdf"));
    const struct {
        QString value;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("attachments/ab/x.pdf"), inside},
        {QStringLiteral("  attachments/ab/x.pdf\n"), inside},
        {QStringLiteral("attachments\\ab\\x.pdf"), inside},
        {QStringLiteral("attachments/ab/alias.pdf"), root.filePath(QStringLiteral("attachments/ab/alias.pdf"))},
        {QStringLiteral("attachments/ab/missing.pdf"), std::nullopt},
        {QStringLiteral("attachments/ab"), std::nullopt},
        {QStringLiteral("data.sqlite"), std::nullopt},
        {QStringLiteral("../x"), std::nullopt},
        {QStringLiteral("attachments/../../x"), std::nullopt},
        {inside, std::nullopt},
        {QStringLiteral("file://") + inside, std::nullopt},
        {QStringLiteral("indexeddb://attachments/x"), std::nullopt},
        {QStringLiteral("attachments/ab/out.txt"), std::nullopt},
        {QStringLiteral("attachments/cd/secret.txt"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.value.toStdString());
        EXPECT_EQ(resolveLocalAttachmentPath(testCase.value, layout), testCase.expected);
    }
    // The same value resolved above; without a layout there is no root to resolve it against.
    EXPECT_EQ(resolveLocalAttachmentPath(QStringLiteral("attachments/ab/x.pdf")), std::nullopt);
}

} // namespace
} // namespace quillory
