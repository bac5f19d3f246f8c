#pragma once

#include <QString>

class QWidget;

namespace quillory {

class SyncAccountScreen;
class SyncAccountTextField;

namespace testing {

class LoopbackSyncServer;

// What a user does around the account page against the loopback service: the accounts made earlier
// on another device, and the page's fields filled in as typed.
namespace SyncAccountPageUser {

// Registers `email` with `password` and verifies it, with the current legal documents accepted or
// not; answers the account's id.
QString registerVerified(LoopbackSyncServer& server, const QString& email, const QString& password,
                         bool acceptLegal = true);
// The account page once it shows on `window`, none when it has not within 5 s.
SyncAccountScreen* shownPage(const QWidget& window);
// Replaces what `field` holds by typing `text`.
void typeInto(SyncAccountTextField* field, const QString& text);
// Types the address and the password into the page's sign-in form and presses its button.
void signIn(SyncAccountScreen& page, const QString& email, const QString& password);
// Accepts the legal terms on the page that asks for them over `window`, as a user does: ticks the
// box, presses "Accept and Continue" and sees the page close. False when no such page showed
// within 10 s or it did not close after the press.
bool acceptLegalTerms(const QWidget& window);

} // namespace SyncAccountPageUser
} // namespace testing
} // namespace quillory
