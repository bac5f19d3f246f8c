/*
 * Tests the reset that makes the next start look like a new installation, with real files, a
 * preferences file and a fake secure store. A marker file in the support directory arms it. When
 * applied, it removes the sign-in and legal records from the secure store, clears the preferences,
 * and deletes the library files in the support directory and in a second root if the selection
 * file plausibly names one. The marker is removed on success, while a secure store error that is
 * not tolerated leaves both marker and library in place.
 */
#include "infrastructure/storage/local_new_install_reset_service.h"

#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "support/fake_secure_store_backend.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// Below one temporary folder: "home" stands for the user's home, "support" for the
// application-support directory (the first library root), "other/library" for a second root.
class LocalNewInstallResetServiceTest : public ::testing::Test {
protected:
    LocalNewInstallResetServiceTest()
    {
        // The logger is shared by the whole process, so the silent printer set here is taken back
        // in the destructor.
        AppLogger::instance().setConsolePrinter([](const QString&) {});
        QDir().mkpath(root_.filePath("home"));
        QDir().mkpath(root_.filePath("support"));
        backend_->values.insert("auth.refresh_token", "token");
        backend_->values.insert("legal_acceptance.local_record", "record");
        // A key the reset does not know; it must still be there when the two above are gone.
        backend_->values.insert("unrelated", "kept");
        preferences_.setString("theme", "dark");
    }
    ~LocalNewInstallResetServiceTest() override { AppLogger::instance().setConsolePrinter({}); }

    // A library with its leftovers in `rootPath`, and restore leftovers beside it.
    void writeLibrary(const QString& rootPath) const
    {
        // The last two names belong together: ".quillory_staging_1" starts with the staging prefix
        // and is to be removed, while "keep.quillory_staging_note" merely contains it and must
        // stay.
        for (const char* name : {"data.sqlite", "data.sqlite-wal", "data.sqlite-shm", "quillory.storage.json",
                                 "quillory.sqlite", "quillory.sqlite-wal", "attachments/a.png", "thumbnails/a.png",
                                 ".quillory_staging_1/inner.txt", "keep.quillory_staging_note"}) {
            root_.writeFile(rootPath + "/" + name, "x");
        }
        // The restore leftovers lie beside the library, not in it: for "other/library" the
        // relative parent is "other", so they are written there.
        const QString parent = QFileInfo(root_.filePath(rootPath)).dir().path();
        const QString relativeParent = QDir(root_.path()).relativeFilePath(parent);
        for (const char* name : {".quillory_restore_reset_marker.json", ".quillory_restore_reset_marker.json.tmp",
                                 ".quillory_restore_work/inner.txt", "neighbour.txt"}) {
            root_.writeFile((relativeParent.isEmpty() ? QString() : relativeParent + "/") + name, "x");
        }
    }

    // The file is empty; its presence alone arms the reset.
    void arm() const { root_.writeFile("support/.quillory_start_as_new_install", ""); }
    // Takes raw bytes so that malformed JSON can be written too.
    void select(const QByteArray& json) const { root_.writeFile("support/app_storage_selection.json", json); }

    bool apply(std::optional<QString> sessionKeyNamespace = std::nullopt)
    {
        // A new service for each call, so nothing but the files and stores carries over from one
        // run to the next.
        const LocalNewInstallResetService reset(root_.filePath("support"), preferences_, secureValues_,
                                                root_.filePath("home"), std::move(sessionKeyNamespace));
        return runToCompletion(reset.applyPendingResetIfPresent());
    }

    // The library entries (not the leftovers beside it) still in `rootPath`.
    QStringList libraryEntries(const QString& rootPath) const
    {
        // Hidden entries are included because many leftovers start with a dot, and sorting by name
        // makes the lists comparable.
        return QDir(root_.filePath(rootPath))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The order of these members matters: the preferences path is taken from root_, and
    // secureValues_ is built from backend_.
    testing::TemporaryStorageRoot root_;
    JsonFilePreferenceStore preferences_{root_.filePath("support/preferences.json")};
    // Owned by secureValues_ below, which deletes it. The raw pointer is kept so that tests can
    // look at the values and set a failure.
    testing::FakeSecureStoreBackend* backend_ = new testing::FakeSecureStoreBackend;
    PlatformSecureValueStore secureValues_{std::unique_ptr<SecureStoreBackend>(backend_), AppLogger::instance()};
};

TEST_F(LocalNewInstallResetServiceTest, WithoutTheMarkerNothingIsTouched)
{
    writeLibrary("support");
    const QStringList before = libraryEntries("support");

    EXPECT_FALSE(apply());

    EXPECT_EQ(libraryEntries("support"), before);
    EXPECT_EQ(preferences_.getString("theme"), "dark");
    // The three values inserted by the constructor.
    EXPECT_EQ(backend_->values.size(), 3);
}

TEST_F(LocalNewInstallResetServiceTest, BothRootsAndTheirParentsLoseTheLibraryAndTheMarkerGoesLast)
{
    writeLibrary("support");
    writeLibrary("other/library");
    root_.writeFile("support/logs/quillory.log", "x");
    root_.writeFile("support/.quillory_legacy_import/a", "x");
    root_.writeFile("support/.quillory_legacy_import_backup/a", "x");
    // The blanks around the path have to be trimmed, or the second root would not be found.
    select(QStringLiteral(R"({"selectedRootPath": "  %1  "})").arg(root_.filePath("other/library")).toUtf8());
    arm();

    EXPECT_TRUE(apply());

    // Logs, both legacy import directories, the selection and the marker are gone as well. The
    // preferences file remains, but without entries.
    EXPECT_EQ(libraryEntries("support"), QStringList({"keep.quillory_staging_note", "preferences.json"}));
    EXPECT_EQ(libraryEntries("other/library"), QStringList({"keep.quillory_staging_note"}));
    EXPECT_EQ(libraryEntries("other"), QStringList({"library", "neighbour.txt"}));
    EXPECT_FALSE(root_.exists(".quillory_restore_reset_marker.json"));
    EXPECT_FALSE(root_.exists(".quillory_restore_reset_marker.json.tmp"));
    EXPECT_FALSE(root_.exists(".quillory_restore_work"));
    // Shares the parent folder with the restore leftovers but is not one of them.
    EXPECT_TRUE(root_.exists("neighbour.txt"));
    EXPECT_TRUE(preferences_.keys().isEmpty());
    // A second store reads the file again, which shows that the clearing reached the disk and not
    // just memory.
    EXPECT_TRUE(JsonFilePreferenceStore(root_.filePath("support/preferences.json")).keys().isEmpty());
    EXPECT_EQ(backend_->values.keys(), QStringList{"unrelated"});
    EXPECT_FALSE(apply()) << "disarmed";
}

TEST_F(LocalNewInstallResetServiceTest, ASelectionThatIsNotPlainlyAnotherLibraryRootDeletesNothingThere)
{
    struct Case {
        const char* name;
        QByteArray selection;
        // Folder below the temporary root that must keep its files (written as a library).
        QString guarded;
    };
    // In the rows below, an empty guarded folder means that there is no separate folder whose
    // files are compared.
    const QString home = root_.filePath("home");
    const Case cases[] = {
        {"the home folder", QStringLiteral(R"({"selectedRootPath": "%1"})").arg(home).toUtf8(), "home"},
        {"the home folder spelled differently",
         QStringLiteral(R"({"selectedRootPath": "%1/../home/"})").arg(home).toUtf8(), "home"},
        {"a folder holding the support directory",
         QStringLiteral(R"({"selectedRootPath": "%1"})").arg(root_.path()).toUtf8(), ""},
        {"a relative path", QByteArray(R"({"selectedRootPath": "other/library"})"), "other/library"},
        {"a folder without library files",
         QStringLiteral(R"({"selectedRootPath": "%1"})").arg(root_.filePath("other/plain")).toUtf8(), "other/plain"},
        {"a file", QStringLiteral(R"({"selectedRootPath": "%1"})").arg(root_.filePath("other/file")).toUtf8(), ""},
        {"the file system root", QByteArray(R"({"selectedRootPath": "/"})"), ""},
        {"not JSON", QByteArray("{selectedRootPath"), ""},
        {"a list", QByteArray(R"(["/tmp"])"), ""},
        {"a number", QByteArray(R"({"selectedRootPath": 7})"), ""},
        {"blank", QByteArray(R"({"selectedRootPath": "   "})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLibrary("support");
        if (!c.guarded.isEmpty()) {
            writeLibrary(c.guarded);
        }
        // Leaves quillory.sqlite, attachments and other familiar names in place. Without
        // data.sqlite and quillory.storage.json the folder must still not count as a library.
        if (c.guarded == "other/plain") {
            QFile::remove(root_.filePath("other/plain/data.sqlite"));
            QFile::remove(root_.filePath("other/plain/quillory.storage.json"));
        }
        root_.writeFile("other/file", "x");
        // Taken after the two files were removed and before the reset, so any difference is the
        // work of the reset.
        const QStringList guardedBefore = c.guarded.isEmpty() ? QStringList() : libraryEntries(c.guarded);
        select(c.selection);
        arm();

        // A selection that is refused does not stop the reset: the support directory is still
        // cleaned and the selection file deleted.
        EXPECT_TRUE(apply());

        if (!c.guarded.isEmpty()) {
            EXPECT_EQ(libraryEntries(c.guarded), guardedBefore);
        }
        EXPECT_TRUE(root_.exists("other/file"));
        EXPECT_FALSE(root_.exists("support/data.sqlite"));
        EXPECT_FALSE(root_.exists("support/app_storage_selection.json"));
    }
}

TEST_F(LocalNewInstallResetServiceTest, ASelectionNamingTheSupportDirectoryCleansItOnce)
{
    writeLibrary("support");
    // The trailing slash spells the path differently, yet it is the same directory and the reset
    // must still complete.
    select(QStringLiteral(R"({"selectedRootPath": "%1/"})").arg(root_.filePath("support")).toUtf8());
    arm();

    EXPECT_TRUE(apply());
    EXPECT_FALSE(root_.exists("support/data.sqlite"));
}

TEST_F(LocalNewInstallResetServiceTest, SecureStoreFailuresByKind)
{
    struct Case {
        const char* name;
        SecureStorePlatformFailure failure;
        // Whether the reset carries on without the secure store. An unavailable or locked keyring
        // is tolerated, any other error is passed on to the caller.
        bool completes;
    };
    const Case cases[] = {
        {"locked keyring", {"Libsecret error", QStringLiteral("Failed to unlock the keyring")}, true},
        {"no secret service", {"NoBackendAvailable", std::nullopt}, true},
        {"another failure", {"OtherError", QStringLiteral("Disk full")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, because a completed reset has deleted the library and cleared
        // the preferences.
        writeLibrary("support");
        preferences_.setString("theme", "dark");
        backend_->failure = c.failure;
        arm();

        if (c.completes) {
            EXPECT_TRUE(apply());
            // The token that could not be deleted must count as gone.
            EXPECT_EQ(preferences_.keys(), QStringList{"auth.session_cleared"});
            EXPECT_EQ(preferences_.getBool("auth.session_cleared"), true);
            EXPECT_FALSE(root_.exists("support/.quillory_start_as_new_install"));
            EXPECT_FALSE(root_.exists("support/data.sqlite"));
        } else {
            EXPECT_THROW(apply(), SecureStorePlatformFailure);
            EXPECT_TRUE(root_.exists("support/.quillory_start_as_new_install")) << "armed for the next start";
            // The library is untouched, so the secure store has to be dealt with before any
            // library file is deleted.
            EXPECT_TRUE(root_.exists("support/data.sqlite"));
            QFile::remove(root_.filePath("support/.quillory_start_as_new_install"));
        }
    }
}

// A build with a session key namespace keeps its refresh token under "auth.refresh_token.<ns>":
// a reset that left it would sign the "new install" in again.
TEST_F(LocalNewInstallResetServiceTest, TheNamespacedSessionGoesToo)
{
    backend_->values.insert("auth.refresh_token.ns", "namespaced token");
    arm();
    // The namespace is trimmed: " ns " must lead to the key ending in ".ns". The session without a
    // namespace is removed in the same run.
    EXPECT_TRUE(apply(QStringLiteral(" ns ")));
    EXPECT_EQ(backend_->values.keys(), QStringList{"unrelated"});

    // Without a keyring both sessions count as cleared.
    backend_->values.insert("auth.refresh_token.ns", "namespaced token");
    backend_->failure = SecureStorePlatformFailure{"NoBackendAvailable", std::nullopt};
    // The first run used up the marker, so the second needs a new one.
    arm();
    EXPECT_TRUE(apply(QStringLiteral("ns")));
    // One flag for each session, the second with the namespace as its suffix, because neither
    // token could be deleted.
    EXPECT_EQ(preferences_.getBool("auth.session_cleared"), true);
    EXPECT_EQ(preferences_.getBool("auth.session_cleared.ns"), true);
}

} // namespace
} // namespace quillory
