/*
 * Builds the dialog from top to bottom, opens it and suspends the coroutine until it closes. Each
 * choice button writes its action into a shared slot and accepts the dialog, and the code after
 * the wait reads that slot. "Cancel" rejects the dialog, which ends in an empty result. The
 * caller's context is read only while the dialog is built, so later changes to the sync state do
 * not reach an open dialog.
 */
#include "presentation/workspace/sync/library_resolution_dialog.h"

#include "presentation/dialogs/app_dialog.h"
#include "presentation/workspace/sync/sync_repair_choice_button.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

// The label has no parent yet; the layout it is added to gives it one. Plain text format keeps
// characters such as "<" in an account email from being read as markup. A pixelSize of 0 keeps the
// inherited font size.
QLabel* paragraph(const QString& text, const QString& key, int pixelSize = 0)
{
    auto* label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

} // namespace

QCoro::Task<std::optional<SyncRepairDialogAction>>
LibraryResolutionDialog::ask(QWidget* parent, SyncResolutionStateReason reason, LibraryResolutionContext context)
{
    // Every reason other than sourceChoice gets the recovery title, body and first description.
    const bool sourceChoice = reason == SyncResolutionStateReason::sourceChoice;
    auto* dialog = new AppDialog(
        sourceChoice ? QStringLiteral("Sync needs your choice") : QStringLiteral("Sync needs recovery"), parent);
    dialog->setObjectName(QStringLiteral("syncRepairDialog"));
    auto* content = new QWidget;
    content->setFixedWidth(520);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(paragraph(sourceChoice ? QStringLiteral("This device has a local library, and your account "
                                                              "already has a cloud library. Choose which one should "
                                                              "become the source of truth for sync.")
                                             : QStringLiteral("This device belongs to your account, but sync cannot "
                                                              "safely continue automatically."),
                                QStringLiteral("syncRepairDialogBody")));
    // Without any known fact the whole block is left out, including its spacing, so no empty gap
    // remains between the body and the choices.
    if (context.hasAnyContext()) {
        column->addSpacing(12);
        auto* facts = new QWidget;
        facts->setObjectName(QStringLiteral("syncRepairDialogContext"));
        auto* lines = new QVBoxLayout(facts);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        int index = 0;
        for (const QString& line : context.lines()) {
            // The numbers in the object names follow the lines shown, not the kind of fact: with
            // no email known, the local library's line is number 0.
            lines->addWidget(
                paragraph(line, QStringLiteral("syncRepairDialogContextLine-") + QString::number(index++), 12));
        }
        column->addWidget(facts);
    }
    column->addSpacing(12);
    struct Choice {
        QString label;
        QString description;
        SyncRepairDialogAction action;
        QString key;
    };
    const Choice choices[] = {
        {QStringLiteral("Use this device as cloud"),
         sourceChoice ? QStringLiteral("Makes this device the source of truth for sync.")
                      : QStringLiteral("Replaces cloud data with this device's library."),
         SyncRepairDialogAction::useLocalLibraryAsCloud, QStringLiteral("syncRepairUseLocalAsCloudButton")},
        {QStringLiteral("Replace this device from cloud"),
         QStringLiteral("Creates a local safety backup, then downloads the cloud library."),
         SyncRepairDialogAction::replaceLibraryFromCloud, QStringLiteral("syncRepairReplaceFromCloudButton")},
        {QStringLiteral("Export backup"), QStringLiteral("Exports this local library before repairing."),
         SyncRepairDialogAction::createBackup, QStringLiteral("syncRepairCreateBackupButton")},
        {QStringLiteral("Keep working offline"),
         QStringLiteral("Keeps the workspace usable and leaves cloud sync paused."),
         SyncRepairDialogAction::keepWorkingOffline, QStringLiteral("syncRepairKeepWorkingOfflineButton")},
    };
    // The coroutine and the click handlers share ownership of the slot, so a handler can write to
    // it for as long as its connection exists. It starts empty, meaning nothing has been chosen.
    auto chosen = std::make_shared<std::optional<SyncRepairDialogAction>>();
    bool first = true;
    for (const Choice& choice : choices) {
        // The gap goes before each button but the first, so the four choices have three gaps
        // between them.
        if (!first) {
            column->addSpacing(10);
        }
        auto* button = new SyncRepairChoiceButton(choice.key, choice.label, choice.description, first);
        // The action is copied into the handler because the loop's reference is gone by the time
        // of a click. With the dialog as context object, the connection ends when the dialog is
        // destroyed.
        QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, chosen, action = choice.action] {
            *chosen = action;
            // Accepting comes after the store, since it ends the wait and the slot is read from
            // then on.
            dialog->accept();
        });
        column->addWidget(button);
        first = false;
    }
    column->addSpacing(12);
    column->addWidget(paragraph(QStringLiteral("Choosing one source will make it the source of truth for sync. If this "
                                               "device is replaced from cloud, a local safety backup will be created "
                                               "first."),
                                QStringLiteral("syncRepairDialogNote"), 12));
    dialog->contentLayout()->addWidget(content);
    QPushButton* cancel = dialog->addPlainButton(QStringLiteral("Cancel"), QStringLiteral("syncRepairCancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Opening does not block; the wait below hands control back to the event loop, so the window
    // stays responsive while the question stands.
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    const std::optional<int> result = co_await closed;
    // An empty optional also compares unequal to Accepted, so a wait that ends without a result
    // code is treated like a cancel.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return *chosen;
}

} // namespace quillory
