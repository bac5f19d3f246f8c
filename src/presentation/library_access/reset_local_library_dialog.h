#pragma once

#include <QDialog>

class QPushButton;

namespace quillory {

// Asks before the local library is discarded. Accepted only through its filled button; "Cancel",
// Escape and closing the window all answer no.
class ResetLocalLibraryDialog final : public QDialog {
    Q_OBJECT

public:
    static inline const QString titleText = QStringLiteral("Discard local library?");
    static inline const QString bodyText =
        QStringLiteral("This removes the local library from this device and starts the app from scratch.\n"
                       "You can then sign in to load your account data, or continue with an empty workspace.");
    static inline const QString confirmText = QStringLiteral("Discard local library");

    explicit ResetLocalLibraryDialog(QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* cancel_;
    QPushButton* confirm_;
};

} // namespace quillory
