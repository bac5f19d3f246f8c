#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillory {

class CircularProgressIndicator;
class LibraryAccessFacts;
class LockedLibraryController;
class ResetLocalLibraryDialog;

// Shown instead of the workspace while the library is bound to an account nobody is signed in to:
// a card that names the library's account and offers to sign in with it or to discard the local
// library. Both buttons wait while a discard runs; a failed access check after a discard is shown
// under them.
class LockedLibraryScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString titleText = QStringLiteral("Log in to open library");
    static inline const QString bodyText = QStringLiteral("Log in with the account used for this library.");
    static inline const QString signInText = QStringLiteral("Log in to open library");
    static inline const QString discardText = QStringLiteral("Discard local library");
    static inline const QString discardedToast = QStringLiteral("Discarded the local library from this device.");
    static inline const QString discardFailedToastPrefix = QStringLiteral("Unable to discard the local library: ");
    static constexpr int maxCardWidth = 520;

    explicit LockedLibraryScreen(LockedLibraryController& controller, QWidget* parent = nullptr);
    ~LockedLibraryScreen() override;

    // The confirmation while it is open.
    ResetLocalLibraryDialog* resetDialog() const { return dialog_; }

signals:
    // The user wants to sign in with the library's account.
    void signInRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void confirmDiscard();
    void discard();
    void render();
    void applyColors();

    LockedLibraryController& controller_;
    QWidget* card_;
    QLabel* title_;
    QLabel* body_;
    LibraryAccessFacts* facts_;
    QPushButton* signIn_;
    QPushButton* discard_;
    CircularProgressIndicator* discardProgress_;
    QLabel* recheckError_;
    ResetLocalLibraryDialog* dialog_ = nullptr;
};

} // namespace quillory
