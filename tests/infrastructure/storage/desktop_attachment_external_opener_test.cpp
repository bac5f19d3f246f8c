/*
 * Checks two users of stored attachments against a real temporary storage root. Both are handed a
 * descriptor whose storage path is relative to that root, and both give up when the path does not
 * lead to a usable file below attachments. The opener checks the file first and calls the injected
 * launcher afterwards, so a test can tell a failure found on disk from a refusal by the desktop.
 * The preview loader returns the bytes, or no value when there is nothing to show.
 */
#include "infrastructure/platform/attachment_preview_payload_loader.h"
#include "infrastructure/platform/desktop_attachment_external_opener.h"
#include "support/temporary_storage_root.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

AttachmentDescriptor stored(const QString& name, const QString& storagePath)
{
    return {.fileName = name, .storagePath = storagePath, .mimeType = std::nullopt};
}

TEST(DesktopAttachmentExternalOpenerTest, ChecksWhatTheDesktopCannotTellBeforeLaunching)
{
    TemporaryStorageRoot root;
    root.writeFile(QStringLiteral("attachments/ab/a.txt"), "text");
    root.writeFile(QStringLiteral("attachments/ab/locked.txt"), "text");
    // With every permission bit removed the file still exists but cannot be read, which must give
    // the permission message and not the "could not locate" one.
    QFile::setPermissions(root.filePath(QStringLiteral("attachments/ab/locked.txt")), QFileDevice::Permissions());
    // A process running as root can read the file despite its missing permissions, so the denied
    // case cannot be produced there and is skipped below.
    const bool runsAsRoot = QFile(root.filePath(QStringLiteral("attachments/ab/locked.txt"))).open(QIODevice::ReadOnly);

    const struct {
        const char* storagePath;
        bool desktopAnswer;
        std::optional<QString> message;
        // Tells whether the launcher must be called, which is not the same as success: in the
        // second row the desktop is asked, answers false, and a message follows.
        bool launched;
    } cases[] = {
        {"attachments/ab/a.txt", true, std::nullopt, true},
        {"attachments/ab/a.txt", false, QStringLiteral("No application is available to open a.txt."), true},
        {"   ", true, QStringLiteral("Could not locate a.txt to open it."), false},
        {"attachments/ab/gone.txt", true, QStringLiteral("Could not locate a.txt to open it."), false},
        {"../outside.txt", true, QStringLiteral("Could not locate a.txt to open it."), false},
        {"attachments/ab/locked.txt", true, QStringLiteral("Permission was denied while opening a.txt."), false},
    };
    for (const auto& c : cases) {
        if (runsAsRoot && QString::fromUtf8(c.storagePath).contains(QLatin1String("locked"))) {
            continue;
        }
        std::vector<QUrl> launches;
        DesktopAttachmentExternalOpener opener(AppStorageLayout(root.path()), [&](const QUrl& url) {
            launches.push_back(url);
            return c.desktopAnswer;
        });
        const AttachmentExternalOpenResult result =
            opener.open(stored(QStringLiteral("a.txt"), QString::fromUtf8(c.storagePath)));
        // A message is present exactly when opening failed, so the expected flag is derived from
        // it.
        EXPECT_EQ(result.opened, !c.message.has_value()) << c.storagePath;
        EXPECT_EQ(result.message, c.message) << c.storagePath;
        EXPECT_EQ(!launches.empty(), c.launched) << c.storagePath;
        if (!launches.empty()) {
            EXPECT_TRUE(launches.front().isLocalFile()) << c.storagePath;
        }
    }

    // The launcher would answer true, so the failure can only come from the absent layout.
    DesktopAttachmentExternalOpener withoutLayout(std::nullopt, [](const QUrl&) { return true; });
    EXPECT_EQ(withoutLayout.open(stored(QStringLiteral("a.txt"), QStringLiteral("attachments/ab/a.txt"))).message,
              QStringLiteral("Could not locate a.txt to open it."));
}

TEST(AttachmentPreviewPayloadLoaderTest, EmptyOrUnresolvableFilesHaveNothingToShow)
{
    TemporaryStorageRoot root;
    root.writeFile(QStringLiteral("attachments/ab/x.png"), "");
    root.writeFile(QStringLiteral("attachments/ab/y.png"), "png bytes");
    root.writeFile(QStringLiteral("data.sqlite"), "database");
    const AttachmentPreviewPayloadLoader loader{AppStorageLayout(root.path())};

    // The file exists but has zero bytes; that must give no value, not an empty byte array.
    EXPECT_EQ(loader.loadBytes(stored(QStringLiteral("x.png"), QStringLiteral("attachments/ab/x.png"))), std::nullopt);
    EXPECT_EQ(loader.loadBytes(stored(QStringLiteral("y.png"), QStringLiteral("attachments/ab/y.png"))),
              QByteArray("png bytes"));
    // The database exists inside the root, but outside attachments, so its content must not be
    // handed out.
    EXPECT_EQ(loader.loadBytes(stored(QStringLiteral("d"), QStringLiteral("data.sqlite"))), std::nullopt);
    // The absolute path names the same file that loaded two checks earlier; only the relative form
    // is accepted.
    EXPECT_EQ(loader.loadBytes(stored(QStringLiteral("d"), root.filePath(QStringLiteral("attachments/ab/y.png")))),
              std::nullopt);
    EXPECT_EQ(AttachmentPreviewPayloadLoader(std::nullopt)
                  .loadBytes(stored(QStringLiteral("y.png"), QStringLiteral("attachments/ab/y.png"))),
              std::nullopt);
}

} // namespace
} // namespace quillory::testing
