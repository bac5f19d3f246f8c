/*
 * Shows the snippet library as a modal sheet and turns clicks on its cards into work on the
 * library. Typing in the filter goes to the controller, the model presents the controller's
 * snippets to the list, and a model reset switches between the list and the "No snippets found."
 * label. Clicks travel back from the delegate's `partClicked` through `handlePart()`, which
 * inserts, removes or opens the editor. Inserting and removing are asynchronous and run under
 * `work_`, so code after a wait can't assume that the sheet still exists.
 */
#include "presentation/workspace/composer/snippet_library_sheet.h"

#include "application/workspace/snippet_library_controller.h"
#include "application/workspace/snippet_library_list_model.h"
#include "application/workspace/workspace_work.h"
#include "presentation/workspace/composer/snippet_editor_dialog.h"
#include "presentation/workspace/composer/snippet_library_card_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

QLabel* plainLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The model is built on `*controller_`, so `controller_` must stay declared before `model_`:
// members are initialised in declaration order. The filter, list and label start without a parent
// and get the sheet as theirs when they are added to its layout.
SnippetLibrarySheet::SnippetLibrarySheet(SnippetRepository& snippets, ConversationEditorService& editor,
                                         WorkspaceWork& work, QWidget* parent)
    : QDialog(parent)
    , work_(work)
    , controller_(new SnippetLibraryController(snippets, editor, this))
    , model_(new SnippetLibraryListModel(*controller_, this))
    , delegate_(new SnippetLibraryCardDelegate(this))
    , filter_(new QLineEdit)
    , list_(new QListView)
    , empty_(plainLabel(QStringLiteral("No snippets found."), QStringLiteral("snippetLibraryEmpty")))
{
    setObjectName(QStringLiteral("snippetLibrarySheet"));
    setWindowTitle(QStringLiteral("Snippet library"));
    resize(640, 460);

    auto* header = new QHBoxLayout;
    auto* title = plainLabel(QStringLiteral("Snippet library"), QStringLiteral("snippetLibraryTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    auto* newSnippet = new QPushButton(QStringLiteral("+ New snippet"));
    newSnippet->setObjectName(QStringLiteral("snippetLibraryNewButton"));
    header->addWidget(title, 1);
    header->addWidget(newSnippet);

    filter_->setObjectName(QStringLiteral("snippetLibraryFilterField"));
    filter_->setPlaceholderText(QStringLiteral("Filter snippets"));
    filter_->setAccessibleName(QStringLiteral("Filter snippets"));
    filter_->setClearButtonEnabled(true);

    list_->setObjectName(QStringLiteral("snippetLibraryList"));
    list_->setAccessibleName(QStringLiteral("Snippets"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Heights follow the width: a narrower list wraps the previews onto more lines.
    list_->setResizeMode(QListView::Adjust);
    // Cards differ in height, and uniform sizes would let the view apply one card's size to all of
    // them.
    list_->setUniformItemSizes(false);
    // Moves must arrive without a pressed button, because the delegate reveals the delete button
    // under a resting pointer.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    // The cards sit on the sheet, not on a list background.
    list_->viewport()->setAutoFillBackground(false);
    empty_->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 14);
    layout->addLayout(header);
    layout->addWidget(filter_);
    // List and label have the same stretch, and `syncEmptyState()` shows one at a time, so the
    // visible one fills the space below the filter.
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);

    connect(newSnippet, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    connect(filter_, &QLineEdit::textChanged, controller_, &SnippetLibraryController::setFilter);
    connect(model_, &QAbstractItemModel::modelReset, this, &SnippetLibrarySheet::syncEmptyState);
    connect(delegate_, &SnippetLibraryCardDelegate::partClicked, this, &SnippetLibrarySheet::handlePart);
    // The connection above reports only later resets, so the initial state has to be set by hand.
    syncEmptyState();
    filter_->setFocus();
}

SnippetLibrarySheet::~SnippetLibrarySheet() = default;

SnippetLibrarySheet* SnippetLibrarySheet::open(QWidget* context, SnippetRepository& snippets,
                                               ConversationEditorService& editor, WorkspaceWork& work)
{
    // The sheet deletes itself on closing, so a caller that keeps the returned pointer needs a
    // guard such as `QPointer`.
    auto* sheet = new SnippetLibrarySheet(snippets, editor, work, context->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setModal(true);
    sheet->show();
    return sheet;
}

void SnippetLibrarySheet::syncEmptyState()
{
    const bool empty = model_->rowCount() == 0;
    list_->setVisible(!empty);
    empty_->setVisible(empty);
}

QRect SnippetLibrarySheet::cardPartRect(int row, SnippetLibraryCardLayout::Part part) const
{
    const QModelIndex index = model_->index(row, 0);
    // A row outside the model gives an empty rectangle.
    if (!index.isValid()) {
        return {};
    }
    // `visualRect()` is in viewport coordinates and moves with scrolling, so the result holds only
    // until the list scrolls or is laid out again.
    return SnippetLibraryCardDelegate::partRect(index, list_->visualRect(index), list_->font(), part);
}

void SnippetLibrarySheet::handlePart(const QString& snippetId, SnippetLibraryCardLayout::Part part)
{
    switch (part) {
    case SnippetLibraryCardLayout::Part::insert:
        insert(snippetId, false);
        return;
    case SnippetLibraryCardLayout::Part::insertAndClose:
        insert(snippetId, true);
        return;
    case SnippetLibraryCardLayout::Part::edit:
        openEditor(snippetId);
        return;
    case SnippetLibraryCardLayout::Part::remove:
        // One click, no confirmation; the list follows through its watch.
        work_.start(controller_->remove(snippetId));
        return;
    }
}

void SnippetLibrarySheet::insert(const QString& snippetId, bool close)
{
    // The coroutine takes its values as parameters because these are copied into its frame.
    // Captures would live in the temporary lambda object, which is gone after this statement while
    // the coroutine may still be suspended.
    work_.start([](QPointer<SnippetLibrarySheet> self, QString id, bool close) -> QCoro::Task<> {
        QCoro::Task<> inserting = self->controller_->insert(id);
        co_await std::move(inserting);
        // The sheet may have been closed and deleted during the wait, in which case the `QPointer`
        // is null. If the insert throws, the exception leaves at the `co_await` and the sheet
        // isn't accepted.
        if (close && self) {
            self->accept();
        }
    }(this, snippetId, close));
}

void SnippetLibrarySheet::openEditor(const std::optional<QString>& snippetId)
{
    // Stays empty without an id, which opens the editor for a new snippet. Otherwise it holds a
    // copy, so the dialog's input doesn't point into the controller's list.
    std::optional<Snippet> snippet;
    if (snippetId) {
        for (const Snippet& candidate : controller_->visibleSnippets()) {
            if (candidate.id == *snippetId) {
                snippet = candidate;
            }
        }
    }
    auto* dialog = new SnippetEditorDialog(*controller_, snippet, work_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

} // namespace quillory
