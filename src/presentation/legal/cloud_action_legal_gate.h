#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>

class QWidget;

namespace quillory {

class AuthSessionManager;
class LegalAcceptanceScreen;
class LegalCloudAccessController;
class LocalLegalAcceptanceController;

// The one check before every cloud action the user starts (the workspace's sync now and repairs,
// the drawer's account deletion): the server must have the current legal documents accepted for the signed-in account.
// When it asks for them, the user accepts them here (or already did on this device) and the
// acceptance is sent; any refusal is told in one error toast and the action does not start.
class CloudActionLegalGate {
public:
    struct Services {
        // Without it every action may proceed (a build without accounts).
        LegalCloudAccessController* access = nullptr;
        AuthSessionManager* sessions = nullptr;
        LocalLegalAcceptanceController* localAcceptance = nullptr;
        // The page on which the user accepts the documents; without one, only an acceptance this
        // device already holds counts.
        LegalAcceptanceScreen* acceptanceScreen = nullptr;
    };

    explicit CloudActionLegalGate(Services services);

    // Whether the action may start. `blockedMessage` is told when the user does not accept;
    // toasts need `screen`, and a flow whose screen has gone answers false after the acceptance.
    QCoro::Task<bool> ensure(QString blockedMessage, QWidget* screen);

    // The wording when the legal status cannot be read.
    static QString unavailableMessage(const std::exception_ptr& error);

private:
    QCoro::Task<bool> acceptedOnThisDevice(QWidget* screen);

    Services services_;
};

} // namespace quillory
