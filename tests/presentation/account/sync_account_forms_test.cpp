/*
 * Covers the account forms from their validation rules up to the widgets. A submit runs the rules
 * and either shows errors beside the fields or calls the handler the test supplied, and a counter
 * in that handler tells which of the two happened. Once errors are showing, they are worked out
 * again as the text changes, whether it is typed or set through accessibility. The forms with a
 * cooldown take a manual clock and timer factory, so minutes pass without waiting.
 */
#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/password_reset_confirm_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/forms/sync_account_validation.h"
#include "support/manual_timer_factory.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace SyncAccountValidation;

// Turns a missing message into "none", so the tables can state "no error" as a plain string beside
// the real messages.
std::string text(const std::optional<QString>& message)
{
    return message ? message->toStdString() : std::string("none");
}

TEST(SyncAccountValidationTest, EachRuleAnswersItsFirstMessage)
{
    // Spaces around an address are ignored, which makes a blank one count as missing, but a space
    // inside it is an error. The domain needs more than the single label "localhost", and a label
    // may not begin with a hyphen.
    const struct {
        const char* email;
        const char* expected;
    } emails[] = {
        {"", "Email is required"},
        {"   ", "Email is required"},
        {"user@localhost", "Use a valid email address."},
        {"user@-example.org", "Use a valid email address."},
        {"us er@example.org", "Use a valid email address."},
        {"User.Name+tag@Example.ORG", "none"},
        {"  ada@example.org  ", "none"},
    };
    for (const auto& row : emails) {
        EXPECT_EQ(text(emailError(QString::fromUtf8(row.email))), row.expected) << row.email;
    }
    // Length limits apply when registering, and both ends are allowed: 7 fails, 8 and 128 pass,
    // 129 fails. Logging in accepts even one character. Spaces count towards the length, so "
    // 123456 " passes with 8 although it has 6 digits, yet a password of nothing but spaces is
    // treated as missing.
    const struct {
        QString password;
        bool registering;
        const char* expected;
    } passwords[] = {
        {QString(), false, "Password is required"},
        {QString(8, QLatin1Char(' ')), true, "Password is required"},
        {QStringLiteral("x"), false, "none"},
        {QStringLiteral("1234567"), true, "Use at least 8 characters."},
        {QStringLiteral("12345678"), true, "none"},
        {QStringLiteral(" 123456 "), true, "none"},
        {QString(128, QLatin1Char('a')), true, "none"},
        {QString(129, QLatin1Char('a')), true, "Use 128 characters or fewer."},
    };
    for (const auto& row : passwords) {
        EXPECT_EQ(text(passwordError(row.password, row.registering)), row.expected) << row.password.toStdString();
    }
    EXPECT_EQ(text(verificationCodeError(QString())), "Verification code is required");
    EXPECT_EQ(text(resetCodeError(QStringLiteral("12345"))), "Enter the 6-digit code.");
    EXPECT_EQ(text(resetCodeError(QStringLiteral("123456"))), "none");
    EXPECT_EQ(text(newPasswordError(QStringLiteral("short"))), "Use at least 8 characters.");
    EXPECT_EQ(text(confirmPasswordError(QString(), QStringLiteral("longenough"))), "Confirm your new password");
    // The two entries are compared exactly, so one trailing space is a mismatch.
    EXPECT_EQ(text(confirmPasswordError(QStringLiteral("longenough "), QStringLiteral("longenough"))),
              "Passwords do not match.");
}

TEST(SyncAccountAuthFormTest, AnEmptySubmitShowsBothErrorsThatThenFollowTheTyping)
{
    // Declared before the form because the form's handler refers to it and must not outlive it.
    int submitted = 0;
    SyncAccountAuthForm form({.onSubmit = [&]() -> QCoro::Task<> {
        ++submitted;
        co_return;
    }});
    form.setMode(SyncAccountFormMode::register_);
    form.show();
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(form.emailField()->errorText(), "Email is required");
    EXPECT_EQ(form.passwordField()->errorText(), "Password is required");

    // No second submit is needed from here on: the first one has switched the errors on, and each
    // keystroke updates them.
    QTest::keyClicks(form.emailField()->input(), QStringLiteral("user@localhost"));
    QTest::keyClicks(form.passwordField()->input(), QStringLiteral("1234567"));
    EXPECT_EQ(form.emailField()->errorText(), "Use a valid email address.");
    EXPECT_EQ(form.passwordField()->errorText(), "Use at least 8 characters.");
    EXPECT_TRUE(form.displayNameField()->isVisible());

    // Logging in only needs a password; Shift+Enter is not a submit, Enter is.
    form.setMode(SyncAccountFormMode::login);
    // Changing the mode checks the text again under the new rules. The 7 characters still in the
    // password field were too short for registering but are enough for login, so the error goes
    // without any typing.
    EXPECT_FALSE(form.displayNameField()->isVisible());
    EXPECT_TRUE(form.passwordField()->errorText().isEmpty());
    // Replaces the invalid address first; otherwise the key presses below would be stopped by
    // validation and say nothing about the keys.
    form.emailField()->setText(QStringLiteral("user@example.org"));
    QTest::keyClick(form.passwordField()->input(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(submitted, 0);
    // Key_Enter with the keypad modifier is the Enter key of the numeric keypad; Key_Return is the
    // main one.
    QTest::keyClick(form.passwordField()->input(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submitted, 1);

    // While busy nothing submits, and the forgot-password button waits too.
    form.setBusy(true);
    QTest::keyClick(form.passwordField()->input(), Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(form.submitButton()->isEnabled());

    // The given sentence becomes the submit button's text, and the choice between login and
    // registering disappears.
    form.setRefreshVariant(true, QStringLiteral("Sign in again to refresh this device’s session."));
    EXPECT_EQ(form.submitButton()->text(), "Sign in again to refresh this device’s session.");
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("syncAccountModeSelector"))->isVisible());
}

// A screen reader or an input method sets a field's text through the accessibility interface, not
// through keystrokes: the errors follow those changes as they follow typing, and a code field keeps
// only its digits.
TEST(SyncAccountAuthFormTest, ErrorsFollowTextSetThroughTheAccessibilityInterface)
{
    // Looks the interface up anew on each call and gives null when the input has none or its text
    // cannot be edited that way, hence the ASSERT before the first use.
    const auto editable = [](SyncAccountTextField* field) {
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(field->input());
        return input != nullptr ? input->editableTextInterface() : nullptr;
    };
    SyncAccountAuthForm form({.onSubmit = []() -> QCoro::Task<> { co_return; }});
    form.setMode(SyncAccountFormMode::register_);
    form.show();
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    ASSERT_EQ(form.emailField()->errorText(), "Email is required");

    ASSERT_NE(editable(form.emailField()), nullptr);
    editable(form.emailField())->insertText(0, QStringLiteral("user@localhost"));
    EXPECT_EQ(form.emailField()->errorText(), "Use a valid email address.");
    // The error is repeated as the input's accessible description, so assistive technology can
    // announce it along with the field.
    EXPECT_EQ(form.emailField()->input()->accessibleDescription(), "Use a valid email address.");
    editable(form.emailField())->replaceText(0, form.emailField()->text().size(), QStringLiteral("ada@example.org"));
    EXPECT_TRUE(form.emailField()->errorText().isEmpty());
    editable(form.passwordField())->insertText(0, QStringLiteral("short"));
    EXPECT_EQ(form.passwordField()->errorText(), "Use at least 8 characters.");
    // "short" has 5 characters, so this empties the field and the message changes from too short
    // to missing.
    editable(form.passwordField())->deleteText(0, 5);
    EXPECT_EQ(form.passwordField()->errorText(), "Password is required");

    // The order matters: the factory is built on the clock and the form on both, so they are
    // destroyed in reverse.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers(clock);
    PasswordResetConfirmForm reset(
        clock, timers,
        {.onConfirm = []() -> QCoro::Task<> { co_return; }, .onRequestNewCode = []() -> QCoro::Task<> { co_return; }});
    reset.show();
    QTest::mouseClick(reset.confirmButton(), Qt::LeftButton);
    ASSERT_EQ(reset.codeField()->errorText(), "Reset code is required");
    // The letters are dropped and "1234" remains, two digits short of a full code. The replacement
    // below therefore spans positions 0 to 4, not 6.
    editable(reset.codeField())->insertText(0, QStringLiteral("12ab34"));
    EXPECT_EQ(reset.codeField()->text(), "1234");
    EXPECT_EQ(reset.codeField()->errorText(), "Enter the 6-digit code.");
    editable(reset.codeField())->replaceText(0, 4, QStringLiteral("123456"));
    EXPECT_TRUE(reset.codeField()->errorText().isEmpty());
}

TEST(SyncAccountCooldownFormTest, TheResendButtonCountsDownOneSecondATick)
{
    testing::ManualClock clock;
    testing::ManualTimerFactory timers(clock);
    int resent = 0;
    EmailVerificationForm form(clock, timers,
                               {.onVerify = []() -> QCoro::Task<> { co_return; },
                                .onResend = [&]() -> QCoro::Task<> {
                                    ++resent;
                                    co_return;
                                }});
    form.show();
    // Remaining time is rounded up to whole seconds: 59.2 s shows as 60, that is 1:00. One tick
    // later 58.2 s are left and it shows 0:59.
    form.setResendCooldownEndsAt(clock.nowMs() + 59'200);
    EXPECT_EQ(form.resendButton()->text(), "Resend in 1:00");
    EXPECT_FALSE(form.resendButton()->isEnabled());
    timers.advance(1000);
    EXPECT_EQ(form.resendButton()->text(), "Resend in 0:59");
    // The same end time again leaves the countdown alone.
    form.setResendCooldownEndsAt(clock.nowMs() + 59'200 - 1000);
    // This leaves 200 ms, which still shows as 0:01, and the button stays disabled so the click
    // below does nothing. The next tick, at 60 s in total, passes the end and enables it.
    timers.advance(58'000);
    EXPECT_EQ(form.resendButton()->text(), "Resend in 0:01");
    QTest::mouseClick(form.resendButton(), Qt::LeftButton);
    EXPECT_EQ(resent, 0);
    timers.advance(1000);
    EXPECT_EQ(form.resendButton()->text(), "Resend code");
    EXPECT_TRUE(form.resendButton()->isEnabled());
    QTest::mouseClick(form.resendButton(), Qt::LeftButton);
    EXPECT_EQ(resent, 1);

    // An end in the past starts nothing.
    form.setResendCooldownEndsAt(clock.nowMs() - 1);
    EXPECT_EQ(form.resendButton()->text(), "Resend code");
    // Checks that neither the finished countdown nor the refused one has left a timer running.
    EXPECT_EQ(timers.activeCount(), 0);

    // A code field keeps six digits and drops anything else.
    QTest::keyClicks(form.codeField()->input(), QStringLiteral("12a34567"));
    // The "a" is dropped and the 7 would be a seventh digit, so 123456 is what stays.
    EXPECT_EQ(form.codeField()->text(), "123456");
}

TEST(SyncAccountCooldownFormTest, TheResetFormChecksTheCodeAndBothPasswords)
{
    testing::ManualClock clock;
    testing::ManualTimerFactory timers(clock);
    int confirmed = 0;
    PasswordResetConfirmForm form(clock, timers,
                                  {.onConfirm = [&]() -> QCoro::Task<> {
                                       ++confirmed;
                                       co_return;
                                   },
                                   .onRequestNewCode = []() -> QCoro::Task<> { co_return; }});
    form.show();
    // 125 s are 2 minutes and 5 seconds; the seconds are padded to two digits.
    form.setCooldownEndsAt(clock.nowMs() + 125'000);
    EXPECT_EQ(form.requestNewCodeButton()->text(), "Request in 2:05");
    // One digit short, and the confirmation below has an extra space at its end, so a single
    // submit must report both fields at once.
    QTest::keyClicks(form.codeField()->input(), QStringLiteral("12345"));
    QTest::keyClicks(form.newPasswordField()->input(), QStringLiteral("long enough"));
    QTest::keyClicks(form.confirmPasswordField()->input(), QStringLiteral("long enough "));
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(form.codeField()->errorText(), "Enter the 6-digit code.");
    EXPECT_EQ(form.confirmPasswordField()->errorText(), "Passwords do not match.");
    // Typing goes on at the end of each field: the 6 completes 123456, and Backspace removes the
    // trailing space, so both errors clear before the next submit.
    QTest::keyClicks(form.codeField()->input(), QStringLiteral("6"));
    QTest::keyClick(form.confirmPasswordField()->input(), Qt::Key_Backspace);
    EXPECT_TRUE(form.codeField()->errorText().isEmpty());
    EXPECT_TRUE(form.confirmPasswordField()->errorText().isEmpty());
    // Return in the last field submits just as the button does.
    QTest::keyClick(form.confirmPasswordField()->input(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
}

} // namespace
} // namespace quillory
