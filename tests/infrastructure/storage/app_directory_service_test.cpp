/*
 * Checks the list of folders that AppDirectoryService builds from a storage layout and three
 * optional platform locations: app support, logs and downloads. The layout supplies the root,
 * attachments and thumbnails rows, and the locations add rows after them. Rows that name the same
 * folder collapse into one, so the cases vary how a path is spelled and which locations are set.
 */
#include "infrastructure/storage/app_directory_service.h"

#include "infrastructure/storage/storage_test_helpers.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

const QString kRoot = QStringLiteral("/data/Quillory");

QStringList titlesOf(const QList<AppDirectoryDescriptor>& directories)
{
    QStringList titles;
    for (const AppDirectoryDescriptor& directory : directories) {
        titles.append(directory.title);
    }
    return titles;
}

TEST(AppDirectoryServiceTest, ListsTheRootItsFoldersAndThePlatformFolders)
{
    // The support location is the root with a trailing slash. It counts as the same folder, so the
    // list has no "Platform app support" row and the root keeps its own title and its path without
    // the slash.
    const AppDirectoryService service(
        AppStorageLayout(kRoot),
        AppDirectoryLocations{kRoot + "/", kRoot + "/logs", QStringLiteral("/home/u/Downloads")});
    const QList<AppDirectoryDescriptor> directories = service.listDirectories();

    EXPECT_EQ(titlesOf(directories),
              QStringList({"App storage root", "Attachments", "Thumbnails", "Logs", "Downloads"}));
    EXPECT_EQ(directories.at(0),
              (AppDirectoryDescriptor{kRoot, "App storage root",
                                      "Local library root that contains data.sqlite and app metadata"}));
    EXPECT_EQ(directories.at(1).path, kRoot + "/attachments");
    EXPECT_EQ(directories.at(2).description,
              QStringLiteral("Generated or cached preview images stored beside the library"));
    EXPECT_EQ(directories.at(3).description,
              QStringLiteral("Rotating application logs stored in the private app data directory"));
    EXPECT_EQ(directories.at(4).description, QStringLiteral("Primary destination when saving attachments"));
}

TEST(AppDirectoryServiceTest, ListsPlatformAppSupportOnlyWhenItIsNotTheRoot)
{
    // A location of std::nullopt adds no row, so Logs and Downloads are missing here, while
    // "/support" differs from the root and gets a row after the library's own.
    const AppDirectoryService service(AppStorageLayout(kRoot),
                                      AppDirectoryLocations{QStringLiteral("/support"), std::nullopt, std::nullopt});
    const QList<AppDirectoryDescriptor> directories = service.listDirectories();
    EXPECT_EQ(titlesOf(directories),
              QStringList({"App storage root", "Attachments", "Thumbnails", "Platform app support"}));
    EXPECT_EQ(directories.at(3).description,
              QStringLiteral("OS-managed app directory for storage settings, logs, and staged imports"));
}

TEST(AppDirectoryServiceTest, ALaterEntryWithTheSamePathTakesTheEarlierPlace)
{
    // Paths are compared in cleaned form: "/./attachments/" equals the attachments folder and
    // "//thumbnails" the thumbnails folder. Logs therefore replaces Attachments at index 1 and
    // Downloads replaces Thumbnails at index 2, and neither is appended at the end.
    const AppDirectoryService service(AppStorageLayout(kRoot),
                                      AppDirectoryLocations{kRoot, kRoot + "/./attachments/", kRoot + "//thumbnails"});
    const QList<AppDirectoryDescriptor> directories = service.listDirectories();
    EXPECT_EQ(titlesOf(directories), QStringList({"App storage root", "Logs", "Downloads"}));
    // Cleaning serves the comparison alone; the row keeps the path as it was supplied, dot segment
    // and trailing slash included.
    EXPECT_EQ(directories.at(1).path, kRoot + "/./attachments/");
}

} // namespace
} // namespace quillory
