#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class PreferenceStore;
class SecureValueStore;

// Starts the program as if just installed when ".quillory_start_as_new_install" lies in the
// application-support directory (placed from outside; nothing in the program writes it). Runs first
// at start-up, before the log, the preferences or the library are opened: clears the preferences
// and the session's secure values, deletes the library with its leftovers in the support directory
// and in a second root named by a legacy "app_storage_selection.json", the restore/reset leftovers
// beside both, the logs and the legacy-import folders, and deletes the marker last. A step that
// fails leaves the marker, so the whole reset runs again at the next start.
//
// The second root is trusted only when it plainly is a library root elsewhere: an absolute path to
// an existing folder holding "data.sqlite" or "quillory.storage.json", and neither "/", the home
// folder nor a folder that contains the support directory. Anything else counts as a malformed
// selection file, so a stray or hostile file can never have a user's folders deleted.
class LocalNewInstallResetService {
public:
    static constexpr QLatin1String kMarkerFileName{".quillory_start_as_new_install"};
    static constexpr QLatin1String kRootSelectionFileName{"app_storage_selection.json"};

    // With a session key namespace (the build's), the session's namespaced keys go as well.
    LocalNewInstallResetService(QString supportDirectoryPath, PreferenceStore& preferences,
                                SecureValueStore& secureValues, QString homeDirectoryPath,
                                std::optional<QString> sessionKeyNamespace = std::nullopt);

    // Whether the marker lies in the support directory; nothing else is touched.
    static bool isArmed(const QString& supportDirectoryPath);

    // True when a reset was carried out, false when no marker was there.
    QCoro::Task<bool> applyPendingResetIfPresent() const;

    // The second root named by the selection file, trimmed, when the file is well formed and the
    // root passes the checks above.
    std::optional<QString> loadSelectedRootPath() const;

private:
    // Deletes the session's refresh token under `suffix` (empty or "." and the namespace); when
    // the keyring cannot be reached, the session under that suffix counts as cleared instead.
    QCoro::Task<> deleteSessionToken(const QString& suffix) const;
    QCoro::Task<> deleteSecureValue(const QString& key, const std::optional<QString>& clearedKeyWhenUnavailable) const;
    void deleteRootLeftovers(const QString& root) const;
    void deleteParentLeftovers(const QString& parent) const;
    bool isAcceptableSecondRoot(const QString& path) const;
    QString supportFile(const QString& name) const;

    QString supportDirectoryPath_;
    PreferenceStore& preferences_;
    SecureValueStore& secureValues_;
    QString homeDirectoryPath_;
    std::optional<QString> sessionKeyNamespace_;
};

} // namespace quillory
