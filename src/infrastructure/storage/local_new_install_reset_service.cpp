/*
 * Carries out the reset once isArmed finds the marker. applyPendingResetIfPresent reads the second
 * root while its selection file still exists, clears preferences and secure values, then deletes
 * the leftovers in each root, those beside the roots, and finally the support directory's own
 * files. The helpers below delete by exact name or by prefix, so unrelated entries stay. An
 * exception ends the run before the marker goes and the whole sequence repeats later, so each step
 * has to cope with entries that are already gone.
 */
#include "infrastructure/storage/local_new_install_reset_service.h"

#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/secure_store/secure_storage_availability.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "infrastructure/secure_store/secure_value_store.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/library_artifact_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

const QString kLegacyDatabaseFileName = QStringLiteral("quillory.sqlite");
const QString kStagingPrefix = QStringLiteral(".quillory_staging_");
const QString kRestorePrefix = QStringLiteral(".quillory_restore_");
const QString kSessionClearedKey = QStringLiteral("auth.session_cleared");

// Makes the path absolute and resolves "." and ".." as text alone; links stay as they are, which
// is why comparisons go through canonical().
QString normalized(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The real place of an existing path, links resolved, so that two spellings compare equal.
QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // Qt gives an empty canonical path when nothing exists there. Falling back to the text form
    // keeps two different missing paths from comparing equal.
    return resolved.isEmpty() ? normalized(path) : resolved;
}

// Deletes a database with the "-wal" and "-shm" files SQLite keeps beside it in write-ahead mode.
// The log can hold committed rows that are not in the main file yet, so leaving it would leave
// library data behind.
void deleteDatabaseFamily(const QString& directory, const QString& name)
{
    const QDir dir(directory);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        LibraryArtifactTransfer::deleteIfExists(dir.filePath(name + suffix));
    }
}

void deleteChildrenWithPrefix(const QString& directory, const QString& prefix)
{
    const QDir dir(directory);
    if (!dir.exists()) {
        return;
    }
    // Hidden is needed because the prefixes passed in start with a dot; System also lists dangling
    // links on Unix.
    const auto names = dir.entryList({prefix + QLatin1Char('*')},
                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // The filter matches case-insensitively on some platforms; the prefix is exact here.
        if (name.startsWith(prefix)) {
            LibraryArtifactTransfer::deleteIfExists(dir.filePath(name));
        }
    }
}

} // namespace

// Keeps references to both stores, so they must outlive the service and any reset task still
// running. The support path is made absolute here, so a later change of working directory does not
// redirect the deletions.
LocalNewInstallResetService::LocalNewInstallResetService(QString supportDirectoryPath, PreferenceStore& preferences,
                                                         SecureValueStore& secureValues, QString homeDirectoryPath,
                                                         std::optional<QString> sessionKeyNamespace)
    : supportDirectoryPath_(normalized(supportDirectoryPath))
    , preferences_(preferences)
    , secureValues_(secureValues)
    , homeDirectoryPath_(std::move(homeDirectoryPath))
    , sessionKeyNamespace_(std::move(sessionKeyNamespace))
{
}

QString LocalNewInstallResetService::supportFile(const QString& name) const
{
    return QDir(supportDirectoryPath_).filePath(name);
}

bool LocalNewInstallResetService::isArmed(const QString& supportDirectoryPath)
{
    return LibraryArtifactTransfer::entryExists(QDir(supportDirectoryPath).filePath(kMarkerFileName));
}

QCoro::Task<bool> LocalNewInstallResetService::applyPendingResetIfPresent() const
{
    if (!isArmed(supportDirectoryPath_)) {
        co_return false;
    }
    const std::optional<QString> selectedRoot = loadSelectedRootPath();

    // Must come before the tokens are deleted: deleteSecureValue may record a cleared session in
    // these same preferences, and clearing them afterwards would wipe that flag.
    preferences_.clear();
    QCoro::Task<> refreshToken = deleteSessionToken(QString());
    co_await std::move(refreshToken);
    // A build with a key namespace keeps its session under namespaced keys: those go too, so that
    // no refresh token survives the reset.
    const QString keyNamespace = sessionKeyNamespace_.value_or(QString()).trimmed();
    if (!keyNamespace.isEmpty()) {
        // A namespace "beta" gives the suffix ".beta", and so the keys "auth.refresh_token.beta"
        // and "auth.session_cleared.beta".
        QCoro::Task<> namespacedToken = deleteSessionToken(QLatin1Char('.') + keyNamespace);
        co_await std::move(namespacedToken);
    }
    // No fallback flag is given, so when secure storage is unavailable this record is passed over
    // and the reset goes on.
    QCoro::Task<> legalRecord = deleteSecureValue(QStringLiteral("legal_acceptance.local_record"), std::nullopt);
    co_await std::move(legalRecord);

    QStringList roots{supportDirectoryPath_};
    if (selectedRoot) {
        const QString root = normalized(*selectedRoot);
        // Compared with links resolved, so a selection that merely spells the support directory
        // differently is not handled as a second root.
        if (canonical(root) != canonical(supportDirectoryPath_)) {
            roots.append(root);
        }
    }
    QStringList parents;
    for (const QString& root : roots) {
        deleteRootLeftovers(root);
        const QString parent = AppStorageLayout(root).parentDirectoryPath();
        // Two roots may report the same parent, which is then cleaned once.
        if (!parents.contains(parent)) {
            parents.append(parent);
        }
    }
    for (const QString& parent : parents) {
        deleteParentLeftovers(parent);
    }

    LibraryArtifactTransfer::deleteIfExists(supportFile(QStringLiteral("logs")));
    LibraryArtifactTransfer::deleteIfExists(supportFile(kRootSelectionFileName));
    LibraryArtifactTransfer::deleteIfExists(supportFile(QStringLiteral(".quillory_legacy_import")));
    LibraryArtifactTransfer::deleteIfExists(supportFile(QStringLiteral(".quillory_legacy_import_backup")));
    // Last: until here a failure leaves the reset armed for the next start.
    LibraryArtifactTransfer::deleteIfExists(supportFile(kMarkerFileName));
    co_return true;
}

QCoro::Task<> LocalNewInstallResetService::deleteSessionToken(const QString& suffix) const
{
    QCoro::Task<> removing =
        deleteSecureValue(QStringLiteral("auth.refresh_token") + suffix, kSessionClearedKey + suffix);
    co_await std::move(removing);
}

QCoro::Task<>
LocalNewInstallResetService::deleteSecureValue(const QString& key,
                                               const std::optional<QString>& clearedKeyWhenUnavailable) const
{
    try {
        QCoro::Task<> removing = secureValues_.remove(key);
        co_await std::move(removing);
    } catch (const SecureStorePlatformFailure& failure) {
        // Only unavailable storage is tolerated. Any other platform failure is thrown on and ends
        // the reset with the marker still in place.
        if (!isSecureStorageUnavailable(failure)) {
            throw;
        }
        // A token that cannot be deleted must at least never be used again.
        if (clearedKeyWhenUnavailable) {
            preferences_.setBool(*clearedKeyWhenUnavailable, true);
        }
    }
}

void LocalNewInstallResetService::deleteRootLeftovers(const QString& root) const
{
    LibraryArtifactTransfer().deleteArtifacts(AppStorageLayout(root));
    deleteDatabaseFamily(root, QString(AppStorageLayout::kDatabaseFileName));
    deleteDatabaseFamily(root, kLegacyDatabaseFileName);
    deleteChildrenWithPrefix(root, kStagingPrefix);
}

// The parent may hold folders that have nothing to do with the library, so only the restore
// marker, its ".tmp" form and entries with the restore prefix are touched.
void LocalNewInstallResetService::deleteParentLeftovers(const QString& parent) const
{
    const QDir dir(parent);
    const QString marker(AppStorageLayout::kRestoreResetMarkerFileName);
    LibraryArtifactTransfer::deleteIfExists(dir.filePath(marker));
    LibraryArtifactTransfer::deleteIfExists(dir.filePath(marker + QStringLiteral(".tmp")));
    deleteChildrenWithPrefix(parent, kRestorePrefix);
}

std::optional<QString> LocalNewInstallResetService::loadSelectedRootPath() const
{
    QFile file(supportFile(kRootSelectionFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed or empty input gives a discarded value, which is not
    // an object, so a broken file means no second root instead of a failed reset.
    const auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    const auto member = parsed.find("selectedRootPath");
    // The type is checked first because get<std::string>() throws on a number, null or any other
    // non-string value.
    if (member == parsed.end() || !member->is_string()) {
        return std::nullopt;
    }
    const QString path = QString::fromStdString(member->get<std::string>()).trimmed();
    if (path.isEmpty() || !isAcceptableSecondRoot(path)) {
        return std::nullopt;
    }
    return path;
}

bool LocalNewInstallResetService::isAcceptableSecondRoot(const QString& path) const
{
    if (!QDir::isAbsolutePath(path)) {
        return false;
    }
    const QFileInfo info(path);
    if (!info.isDir()) {
        return false;
    }
    // From here on the checks use the resolved path, so a link that leads to the home folder or
    // the file system root is refused like the folder itself.
    const QString root = canonical(path);
    if (root == QStringLiteral("/") || QDir(root).isRoot()) {
        return false;
    }
    if (!homeDirectoryPath_.isEmpty() && root == canonical(homeDirectoryPath_)) {
        return false;
    }
    const QString support = canonical(supportDirectoryPath_);
    // The added "/" limits the match to whole folder names: "/srv/app" contains
    // "/srv/app/support", but "/srv/ap" does not.
    if (root != support && support.startsWith(root + QLatin1Char('/'))) {
        return false;
    }
    const QDir dir(root);
    return QFileInfo::exists(dir.filePath(QString(AppStorageLayout::kDatabaseFileName))) ||
           QFileInfo::exists(dir.filePath(QString(AppStorageLayout::kMetadataFileName)));
}

} // namespace quillory
