/*
 * Builds the snippet form and takes its fields through one path: draft() gathers them, the draft
 * judges itself, and a draft without problems goes to the library in a coroutine. The Save button
 * and the key shortcut both end in save(), where isSaving_ keeps a second save from starting while
 * one runs. showsProblems_ is set by the first refused save and never cleared, which turns the
 * change signals of the fields into live checks. The dialog may be gone when the save finishes, so
 * the coroutine looks for it again before touching it.
 */
#include "presentation/workspace/composer/snippet_editor_dialog.h"

#include "application/workspace/snippet_library_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/exception_text.h"
#include "presentation/toast/show_app_toast.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

// The label starts hidden, so it takes no room in the layout until showProblem() gives it a text.
QLabel* problemLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xC6, 0x28, 0x28));
    label->setPalette(palette);
    label->hide();
    return label;
}

void showProblem(QLabel* label, const std::optional<QString>& problem)
{
    label->setText(problem.value_or(QString()));
    label->setVisible(problem.has_value());
}

} // namespace

// Without a snippet the fields start empty and snippetId_ stays unset, which is how the draft
// tells a new snippet from an edited one. The library and the work are held by reference and must
// outlive the dialog.
SnippetEditorDialog::SnippetEditorDialog(SnippetLibraryController& library, const std::optional<Snippet>& snippet,
                                         WorkspaceWork& work, QWidget* parent)
    : QDialog(parent)
    , library_(library)
    , work_(work)
    , snippetId_(snippet ? std::optional<QString>(snippet->id) : std::nullopt)
    , title_(new QLineEdit(snippet ? snippet->title : QString()))
    , content_(new QPlainTextEdit(snippet ? snippet->content : QString()))
    , include_(new QCheckBox(QStringLiteral("Include in new tasks")))
    , orderRow_(new QWidget)
    , order_(new QLineEdit(snippet && snippet->includeOrder ? QString::number(*snippet->includeOrder) : QString()))
    , titleProblem_(problemLabel(QStringLiteral("snippetEditorTitleError")))
    , contentProblem_(problemLabel(QStringLiteral("snippetEditorContentError")))
    , orderProblem_(problemLabel(QStringLiteral("snippetEditorIncludeOrderError")))
    , saveButton_(new QPushButton(QStringLiteral("Save")))
{
    setObjectName(QStringLiteral("snippetEditorDialog"));
    setWindowTitle(snippet ? QStringLiteral("Edit snippet") : QStringLiteral("New snippet"));
    setMinimumWidth(520);
    title_->setObjectName(QStringLiteral("snippetEditorTitleField"));
    title_->setPlaceholderText(QStringLiteral("Title"));
    // A placeholder is no name: a screen reader reads these fields by their names.
    title_->setAccessibleName(QStringLiteral("Title"));
    content_->setObjectName(QStringLiteral("snippetEditorContentField"));
    content_->setPlaceholderText(QStringLiteral("Snippet content"));
    content_->setAccessibleName(QStringLiteral("Snippet content"));
    content_->setAccessibleDescription(QStringLiteral("The text inserted into a prompt."));
    // Room for ten lines plus 12 pixels: a line spacing of 17 gives 182.
    content_->setFixedHeight(content_->fontMetrics().lineSpacing() * 10 + 12);
    include_->setObjectName(QStringLiteral("snippetEditorIncludeSwitch"));
    include_->setChecked(snippet && snippet->includeInNewPrompts);
    order_->setObjectName(QStringLiteral("snippetEditorIncludeOrderField"));
    order_->setPlaceholderText(QStringLiteral("Include order"));
    order_->setAccessibleName(QStringLiteral("Include order"));
    order_->setAccessibleDescription(QStringLiteral("Optional. Lower numbers appear first."));

    auto* orderLayout = new QVBoxLayout(orderRow_);
    orderLayout->setContentsMargins(0, 0, 0, 0);
    orderLayout->addWidget(order_);
    orderLayout->addWidget(orderProblem_);
    auto* orderHint = new QLabel(QStringLiteral("Optional. Lower numbers appear first."));
    orderLayout->addWidget(orderHint);
    // The toggled signal is connected further down, after the box got its state, so the row's
    // first visibility has to be set by hand.
    orderRow_->setVisible(include_->isChecked());

    auto* buttons = new QDialogButtonBox;
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("snippetEditorCancelButton"));
    saveButton_->setObjectName(QStringLiteral("snippetEditorSaveButton"));
    // As the default button, Save is also what a plain Enter in one of the line edits triggers.
    saveButton_->setDefault(true);
    // The button closes nothing by itself; the dialog is accepted only after the library has
    // saved.
    buttons->addButton(saveButton_, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle());
    heading->setObjectName(QStringLiteral("snippetEditorHeading"));
    layout->addWidget(heading);
    layout->addWidget(title_);
    layout->addWidget(titleProblem_);
    layout->addWidget(content_);
    layout->addWidget(contentProblem_);
    layout->addWidget(include_);
    layout->addWidget(orderRow_);
    layout->addWidget(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &SnippetEditorDialog::save);
    // The switch is part of the draft, so changing it can change which problems the draft has.
    connect(include_, &QCheckBox::toggled, this, [this](bool on) {
        orderRow_->setVisible(on);
        showProblems();
    });
    connect(title_, &QLineEdit::textChanged, this, &SnippetEditorDialog::showProblems);
    connect(content_, &QPlainTextEdit::textChanged, this, &SnippetEditorDialog::showProblems);
    connect(order_, &QLineEdit::textChanged, this, &SnippetEditorDialog::showProblems);
    content_->installEventFilter(this);
    title_->setFocus();
}

SnippetDraft SnippetEditorDialog::draft() const
{
    // The order goes in as typed, not as a number, so that the draft can judge text that is no
    // number.
    return {snippetId_, title_->text(), content_->toPlainText(), include_->isChecked(), order_->text()};
}

void SnippetEditorDialog::showProblems()
{
    if (!showsProblems_) {
        return;
    }
    const SnippetDraft::Problems problems = draft().problems();
    showProblem(titleProblem_, problems.title);
    showProblem(contentProblem_, problems.content);
    showProblem(orderProblem_, problems.includeOrder);
}

void SnippetEditorDialog::save()
{
    if (isSaving_) {
        return;
    }
    const SnippetDraft current = draft();
    if (current.problems().any()) {
        // This must be set before the call below, which returns at once while the flag is false.
        showsProblems_ = true;
        showProblems();
        return;
    }
    isSaving_ = true;
    // The lambda captures nothing and gets all it needs as parameters: these are kept in the
    // coroutine's frame, whereas captures would go with the temporary lambda while the save is
    // suspended. The library is still passed by reference and has to live until the save ends.
    work_.start(
        [](QPointer<SnippetEditorDialog> self, SnippetLibraryController& library, SnippetDraft draft) -> QCoro::Task<> {
            // The exception is kept and handled after the try block, so that success and failure
            // both pass the check for a living dialog first.
            std::exception_ptr failure;
            try {
                QCoro::Task<> saving = library.save(std::move(draft));
                co_await std::move(saving);
            } catch (...) {
                failure = std::current_exception();
            }
            // With the dialog gone there is nothing to close or reopen, and a failure is not
            // reported.
            if (!self) {
                co_return;
            }
            if (failure) {
                // The dialog stays open with what the user typed, ready for another try.
                self->isSaving_ = false;
                showAppToast(self, kSaveFailedLeadIn + exceptionText(failure), AppToastTone::error);
                co_return;
            }
            // isSaving_ stays true on this path, so a further save() on the closed dialog does
            // nothing.
            self->accept();
        }(this, library_, current));
}

bool SnippetEditorDialog::isSaveKey(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The modifiers are masked, not compared for equality, because Enter on the keypad also
    // carries the keypad modifier.
    return enter && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

void SnippetEditorDialog::keyPressEvent(QKeyEvent* event)
{
    if (isSaveKey(event)) {
        save();
        event->accept();
        return;
    }
    // Other keys keep their usual meaning in QDialog, such as Escape for reject.
    QDialog::keyPressEvent(event);
}

bool SnippetEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::KeyPress && isSaveKey(static_cast<QKeyEvent*>(event))) {
        save();
        // Returning true keeps the key from the content field, so no line break is added to the
        // text being saved.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillory
