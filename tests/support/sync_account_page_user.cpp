/*
 * Seeds accounts over HTTP and plays a user's input on the account and legal pages. Seeding
 * bypasses the pages: it registers, takes the verification code straight from the in-process
 * server and confirms it. The page helpers look a screen up in the window, then send key and mouse
 * events to its widgets.
 */
#include "support/sync_account_page_user.h"

#include "domain/models/legal_document_catalog.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/legal/legal_documents_screen.h"
#include "support/event_loop_click.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/shown_child.h"
#include "support/sync_test_account.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace quillory::testing::SyncAccountPageUser {

// Registration has to finish before the code is looked up, and the same address must be used for
// all three steps. The account must exist by the end, since the lookup is dereferenced.
QString registerVerified(LoopbackSyncServer& server, const QString& email, const QString& password, bool acceptLegal)
{
    QNetworkAccessManager http;
    HttpAuthApiClient client(http, SyncTestAccount::endpoints(server), std::chrono::milliseconds(5000));
    AuthRequestContext credentials{
        .email = email, .password = password, .clientDeviceId = QStringLiteral("device-seed")};
    // Otherwise the acceptance keeps its default, giving an account registered without accepted
    // documents.
    if (acceptLegal) {
        credentials.legalAcceptance = LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US"));
    }
    runToCompletion(client.registerAccount(credentials));
    runToCompletion(client.confirmEmailVerification(server.verificationCodeFor(email), email));
    return server.accounts().accountByEmail(email)->accountId;
}

SyncAccountScreen* shownPage(const QWidget& window)
{
    return waitForShownChild<SyncAccountScreen>(window, QStringLiteral("syncAccountScreen"));
}

// Selecting everything before Delete matters because typed keys are inserted at the cursor: "old"
// followed by "new" ends as "new", not "oldnew". An empty `text` leaves the field cleared.
void typeInto(SyncAccountTextField* field, const QString& text)
{
    field->input()->setFocus();
    field->input()->selectAll();
    QTest::keyClick(field->input(), Qt::Key_Delete);
    QTest::keyClicks(field->input(), text);
}

// Returns once the click is delivered; the caller waits for the outcome of the sign-in itself.
void signIn(SyncAccountScreen& page, const QString& email, const QString& password)
{
    SyncAccountAuthForm& form = page.authForm();
    typeInto(form.emailField(), email);
    typeInto(form.passwordField(), password);
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
}

bool acceptLegalTerms(const QWidget& window)
{
    // The page can be destroyed while the event loop runs, so it is held by a QPointer, which then
    // turns null.
    QPointer<LegalDocumentsScreen> page =
        waitForShownChild<LegalDocumentsScreen>(window, QStringLiteral("legalDocumentsScreen"), 10000);
    if (page == nullptr || !page->requiresAcceptance()) {
        return false;
    }
    QCheckBox* box = page->agreementCheckbox();
    // Aims at the indicator near the left edge, (8, 10) for a box 20 pixels high. The centre of a
    // box stretched wider than its label would miss the part that reacts.
    clickFromEventLoop(box, QPoint(8, box->height() / 2));
    if (!page || !page->acceptButton()->isEnabled()) {
        return false;
    }
    clickFromEventLoop(page->acceptButton());
    // Being deleted or merely hidden both count as closed; the null test comes first so a deleted
    // page is not dereferenced.
    return QTest::qWaitFor([&] { return page.isNull() || !page->isVisible(); }, 5000);
}

} // namespace quillory::testing::SyncAccountPageUser
