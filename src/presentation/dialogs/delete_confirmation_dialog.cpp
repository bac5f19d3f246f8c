/*
 * Asks for confirmation before a deletion and reports the answer as the dialog's result: Delete
 * accepts, Cancel rejects, and the deletion itself is left to the caller. The message is held as a
 * function of the theme's darkness and called again on a palette change, because the colour of the
 * highlighted name is written into its HTML. The static helpers build such messages from plain
 * text.
 */
#include "presentation/dialogs/delete_confirmation_dialog.h"

#include "presentation/appearance/app_appearance.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

QString plainHtml(const QString& text)
{
    // Escaping comes first; the other way round, the inserted line breaks would be escaped too and
    // show as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

} // namespace

// A fixed message ignores the theme flag. It is shown as rich text, so plain text has to be
// escaped by the caller.
DeleteConfirmationDialog::DeleteConfirmationDialog(const QString& title, const QString& message, QWidget* parent)
    : DeleteConfirmationDialog(title, Message([message](bool) { return message; }), parent)
{
}

DeleteConfirmationDialog::DeleteConfirmationDialog(const QString& title, Message message, QWidget* parent)
    : AppDialog(title, parent)
    , message_(std::move(message))
    , text_(new QLabel(message_(AppAppearance::themeOf(this).isDark())))
{
    setObjectName(QStringLiteral("deleteConfirmationDialog"));
    setMinimumWidth(360);
    text_->setObjectName(QStringLiteral("deleteConfirmationMessage"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setMaximumWidth(440);
    // The texts can be selected, like any text the user may want to copy.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentLayout()->addWidget(text_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("deleteConfirmationCancelButton"));
    delete_ = addFilledButton(QStringLiteral("Delete"), QStringLiteral("deleteConfirmationDeleteButton"), true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &QDialog::accept);
    // With the focus on Cancel, a Space pressed straight away rejects instead of deleting.
    cancel->setFocus(Qt::OtherFocusReason);
}

void DeleteConfirmationDialog::changeEvent(QEvent* event)
{
    AppDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The name's amber is the light or the dark one, whichever the theme now is.
        text_->setText(message_(AppAppearance::themeOf(this).isDark()));
    }
}

QString DeleteConfirmationDialog::messageWithName(const QString& before, const QString& name, const QString& after,
                                                  bool darkTheme)
{
    const QString amber = darkTheme ? QStringLiteral("#FFC857") : QStringLiteral("#9D5D00");
    // The four-argument arg fills all places in one pass, so a name such as "50%1" is not itself
    // expanded.
    return QStringLiteral("%1<span style=\"font-weight:700; color:%2;\">%3</span>%4")
        .arg(plainHtml(before), amber, plainHtml(name), plainHtml(after));
}

QString DeleteConfirmationDialog::taskMessage(const QString& title, bool darkTheme)
{
    return messageWithName(QStringLiteral("Are you sure you want to delete task "), title,
                           QStringLiteral("? All prompts and attachments in it will be removed."), darkTheme);
}

QString DeleteConfirmationDialog::projectMessage(const QString& name, bool darkTheme)
{
    // The two newlines become two line breaks in plainHtml, leaving an empty line before the
    // warning.
    return messageWithName(QStringLiteral("Delete "), name, QStringLiteral("?\n\nIts tasks will be deleted."),
                           darkTheme);
}

} // namespace quillory
