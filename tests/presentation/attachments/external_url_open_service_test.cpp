/*
 * Checks which addresses are handed to the platform's opener and which are refused before it. The
 * service takes the opener by reference and answers through a coroutine, which runToCompletion
 * waits for. The opener here only records, so a refusal by the service leaves nothing recorded,
 * while one by the opener comes back with the opener's own message.
 */
#include "presentation/platform/external_url_open_service.h"
#include "presentation/platform/external_url_opener.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory::testing {
namespace {

class RecordingUrlOpener final : public ExternalUrlOpener {
public:
    ExternalUrlOpenResult open(const QUrl& url) override
    {
        opened.push_back(url);
        return result;
    }

    // Succeeds unless a test changes it, so a refusal in the address table can only come from the
    // service.
    ExternalUrlOpenResult result{.opened = true, .message = std::nullopt};
    std::vector<QUrl> opened;
};

TEST(ExternalUrlOpenServiceTest, OnlyWebAddressesWithAHostReachTheBrowser)
{
    const struct {
        const char* address;
        bool handedOver;
    } cases[] = {
        {"https://example.test/a?b=c", true}, {"HTTPS://example.test/upper", true},
        {"http://example.test", true},        {"mailto:a@b", false},
        {"file:///etc/passwd", false},        {"http:example.test/no-authority", false},
        {"https:///no-host", false},          {"javascript:alert(1)", false},
        {"ftp://example.test/file", false},   {"", false},
    };
    for (const auto& c : cases) {
        RecordingUrlOpener opener;
        ExternalUrlOpenService service(opener);
        const ExternalUrlOpenResult result = runToCompletion(service.open(QUrl(QString::fromUtf8(c.address))));
        EXPECT_EQ(opener.opened.size(), c.handedOver ? 1U : 0U) << c.address;
        EXPECT_EQ(result.opened, c.handedOver) << c.address;
        if (!c.handedOver) {
            EXPECT_EQ(result.message, QStringLiteral("Only http and https links can be opened.")) << c.address;
        }
    }
}

TEST(ExternalUrlOpenServiceTest, ABrowserRefusalComesBackAsTheOpenersMessage)
{
    RecordingUrlOpener opener;
    opener.result = {.opened = false, .message = QStringLiteral("Could not open https://example.test.")};
    ExternalUrlOpenService service(opener);
    const ExternalUrlOpenResult result = runToCompletion(service.open(QUrl(QStringLiteral("https://example.test"))));
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.message, QStringLiteral("Could not open https://example.test."));
}

} // namespace
} // namespace quillory::testing
