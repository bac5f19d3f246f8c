/*
 * Checks the order in which an attachment is opened: in-app preview first where the type has one,
 * then the default application, and finally a message for the user. Fakes stand in for the preview
 * launcher and the external opener; they return a preset result and record what they were asked.
 * The tests compare both the message and the number of calls, because a fallback that opens
 * nothing, or opens twice, could still carry the right text.
 */
#include "application/services/attachments/attachment_open_service.h"

#include "support/fake_attachment_openers.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

// Every name gets a non-blank stored path, so these descriptors never count as unstored. With no
// MIME type given, the extension decides the type.
AttachmentDescriptor attachment(const QString& name, std::optional<QString> mimeType = std::nullopt)
{
    return {.fileName = name, .storagePath = QStringLiteral("attachments/ab/") + name, .mimeType = std::move(mimeType)};
}

TEST(AttachmentOpenServiceTest, PreviewFailuresFallBackToTheDefaultApplicationWithTheRightMessage)
{
    const std::optional<QString> none;
    const QString launcherMessage = QStringLiteral("No in-app preview is available for x.png. Opened it in your "
                                                   "default app instead.");
    const struct {
        const char* what;
        AttachmentPreviewLaunchResult preview;
        AttachmentExternalOpenResult external;
        // When the external opener fails too, its message replaces the launcher's, since that is
        // the last thing that happened. A default text is used when the failing side gave none.
        std::optional<QString> message;
        std::size_t externalOpens;
    } cases[] = {
        {"preview shown", {true, none}, {true, none}, none, 0},
        {"preview refused, app opened", {false, launcherMessage}, {true, none}, launcherMessage, 1},
        {"preview refused silently, app opened",
         {false, none},
         {true, none},
         QStringLiteral("Could not preview x.png. Opened it in your default app instead."),
         1},
        {"both failed",
         {false, launcherMessage},
         {false, QStringLiteral("x.png could not be found.")},
         QStringLiteral("x.png could not be found."),
         1},
        {"both failed silently", {false, none}, {false, none}, QStringLiteral("Could not open x.png."), 1},
    };
    for (const auto& c : cases) {
        // New fakes for each case, so the recorded calls start from zero.
        FakeAttachmentPreviewLauncher launcher;
        launcher.result = c.preview;
        FakeAttachmentExternalOpener opener;
        opener.result = c.external;
        AttachmentOpenService service(launcher, opener);

        const AttachmentOpenService::Outcome outcome =
            runToCompletion(service.openAttachment(nullptr, attachment(QStringLiteral("x.png"))));

        EXPECT_EQ(outcome.message, c.message) << c.what;
        // ASSERT rather than EXPECT, because front() on an empty list is undefined.
        ASSERT_EQ(launcher.requests.size(), 1U) << c.what;
        EXPECT_EQ(launcher.requests.front().type, AttachmentPreviewType::image) << c.what;
        EXPECT_EQ(opener.opened.size(), c.externalOpens) << c.what;
    }
}

TEST(AttachmentOpenServiceTest, OtherFilesSkipThePreviewAndUnstoredOnesOpenNothing)
{
    FakeAttachmentPreviewLauncher launcher;
    FakeAttachmentExternalOpener opener;
    AttachmentOpenService service(launcher, opener);

    const AttachmentOpenService::Outcome video =
        runToCompletion(service.openAttachment(nullptr, attachment(QStringLiteral("clip.mov"), "video/quicktime")));
    EXPECT_EQ(video.message, std::nullopt);
    EXPECT_EQ(opener.opened.size(), 1U);

    // The service was built with this same opener, so the new result applies from the next call
    // on.
    opener.result = {false, QStringLiteral("No application is available to open notes.xyz.")};
    const AttachmentOpenService::Outcome refused =
        runToCompletion(service.openAttachment(nullptr, attachment(QStringLiteral("notes.xyz"))));
    EXPECT_EQ(refused.message, QStringLiteral("No application is available to open notes.xyz."));

    // The name alone would suggest an image, but without a stored path neither the launcher nor
    // the opener may be called.
    const AttachmentDescriptor unstored{.fileName = QStringLiteral("lost.png"), .storagePath = {}, .mimeType = {}};
    const AttachmentOpenService::Outcome nothing = runToCompletion(service.openAttachment(nullptr, unstored));
    EXPECT_EQ(nothing.message, QStringLiteral("No preview or external opener is available for lost.png."));
    EXPECT_TRUE(launcher.requests.empty());
    // The video and notes.xyz account for both calls; the refused one counts too, and lost.png
    // adds none.
    EXPECT_EQ(opener.opened.size(), 2U);
}

} // namespace
} // namespace quillory::testing
