#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace quillory {

class AppLogger;
class AuthSessionManager;
class LibraryAccessSource;

// The drawer's "Request account deletion": signed in, past the legal gate and two questions, it
// asks the server to delete the account, forgets the session here and rechecks the library's
// access. Once the server has taken the request it is reported as requested, also when forgetting
// the session or the recheck fails afterwards (those failures are logged): the request stands.
class AccountDeletionRequest {
public:
    struct Services {
        AuthSessionManager& sessions;
        // Rechecked after the request, where there is one.
        LibraryAccessSource* libraryAccess = nullptr;
        AppLogger& logger;
        // The legal check before a cloud action: whether it may start (it tells a refusal itself).
        std::function<QCoro::Task<bool>(QString blockedMessage, QWidget* screen)> ensureLegalAccess;
        // "Back up first".
        std::function<QCoro::Task<>()> backupData;
    };

    static inline const QString requestedMessage =
        QStringLiteral("Account deletion requested. Sync access is disabled while the request is pending.");

    explicit AccountDeletionRequest(Services services);

    // Every step stops quietly once `screen` has gone.
    QCoro::Task<> run(QWidget* screen);

private:
    Services services_;
};

} // namespace quillory
