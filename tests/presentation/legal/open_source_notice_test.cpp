#include "presentation/legal/open_source_notice.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Every library linked into the program whose licence asks for its notice, in name order.
TEST(OpenSourceNoticeTest, ListsEveryLinkedLibraryWithItsLicence)
{
    QStringList packages;
    for (const OpenSourceNotice& notice : openSourceNotices()) {
        packages << notice.package;
        EXPECT_FALSE(notice.formattedText().isEmpty()) << notice.package.toStdString();
    }
    EXPECT_EQ(packages, (QStringList{"QCoro", "Qt", "QtKeychain", "QuaZip", "SQLite", "nlohmann_json"}));
    for (const OpenSourceNotice& notice : openSourceNotices()) {
        if (notice.package == QLatin1String("QtKeychain")) {
            EXPECT_TRUE(notice.formattedText().contains("Frank Osterfeld"));
            EXPECT_TRUE(notice.formattedText().contains("Redistributions in binary form must reproduce"));
        }
    }
}

} // namespace
} // namespace quillory
