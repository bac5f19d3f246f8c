#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLabel;

namespace quillory {

class AppLogger;
class AuthSessionManager;
class LibrarySyncBindingController;
class SyncAccountButton;

// The review of the library's binding: what the binding and the session say, and the safe actions
// (sign out, check again, or go on working locally). It follows the session and the binding while
// open; nothing it offers deletes or changes local data.
class LibraryBindingResolutionSheet final : public QDialog {
    Q_OBJECT

public:
    LibraryBindingResolutionSheet(AuthSessionManager& sessions, LibrarySyncBindingController& binding,
                                  AppLogger& logger, QWidget* parent);
    ~LibraryBindingResolutionSheet() override;

    // Opens the sheet; resolves once it has closed (or gone with its parent).
    QCoro::Task<> showAndWait();

    void done(int result) override;

signals:
    void closedForGood();

private:
    enum class Action { none, recheck, signOut };

    void render();
    QCoro::Task<> recheck();
    QCoro::Task<> signOut();

    AuthSessionManager& sessions_;
    LibrarySyncBindingController& binding_;
    AppLogger& logger_;
    QLabel* title_;
    QLabel* summary_;
    QLabel* facts_;
    SyncAccountButton* signOut_;
    SyncAccountButton* recheck_;
    SyncAccountButton* continue_;
    Action busy_ = Action::none;
    bool closed_ = false;
};

} // namespace quillory
