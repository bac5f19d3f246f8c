#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillory {

class AppLogger;

// Signs in with an e-mail address and a password. The dialog stays open with the service's message
// when the sign-in fails, and closes as accepted once it succeeded. The password is never logged
// and leaves the field only for the sign-in itself.
class SignInDialog final : public QDialog {
    Q_OBJECT

public:
    using SignIn = std::function<QCoro::Task<>(QString email, QString password)>;

    static inline const QString titleText = QStringLiteral("Log in");
    static inline const QString submitText = QStringLiteral("Log in");

    SignInDialog(SignIn signIn, AppLogger& logger, QWidget* parent = nullptr);

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* submitButton() const { return submit_; }
    QString errorText() const;
    bool isSubmitting() const { return submitting_; }

private:
    void submit();
    void setSubmitting(bool submitting);
    void updateSubmitEnabled();

    SignIn signIn_;
    AppLogger& logger_;
    QLineEdit* email_;
    QLineEdit* password_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* submit_;
    bool submitting_ = false;
};

} // namespace quillory
