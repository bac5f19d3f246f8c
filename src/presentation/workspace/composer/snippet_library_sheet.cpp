#include "presentation/workspace/composer/snippet_library_sheet.h"

#include "application/workspace/snippet_library_controller.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/workspace/composer/snippet_editor_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kPreviewLength = 220;

QLabel* plainLabel(const QString& text, const QString& objectName = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

} // namespace

SnippetLibrarySheet::SnippetLibrarySheet(SnippetRepository& snippets, ConversationEditorService& editor,
                                         QWidget* parent)
    : QDialog(parent)
    , controller_(new SnippetLibraryController(snippets, editor, this))
    , filter_(new QLineEdit)
    , scroll_(new QScrollArea)
    , list_(new QWidget)
    , listLayout_(new QVBoxLayout(list_))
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
    filter_->setClearButtonEnabled(true);

    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(6);
    scroll_->setObjectName(QStringLiteral("snippetLibraryList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 14);
    layout->addLayout(header);
    layout->addWidget(filter_);
    layout->addWidget(scroll_, 1);

    connect(newSnippet, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    connect(filter_, &QLineEdit::textChanged, controller_, &SnippetLibraryController::setFilter);
    connect(controller_, &SnippetLibraryController::changed, this, &SnippetLibrarySheet::rebuildCards);
    rebuildCards();
    filter_->setFocus();
}

SnippetLibrarySheet::~SnippetLibrarySheet() = default;

SnippetLibrarySheet* SnippetLibrarySheet::open(QWidget* context, SnippetRepository& snippets,
                                               ConversationEditorService& editor)
{
    auto* sheet = new SnippetLibrarySheet(snippets, editor, context->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setModal(true);
    sheet->show();
    return sheet;
}

void SnippetLibrarySheet::rebuildCards()
{
    // Cards go later: a rebuild may follow a click on one of their buttons.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const std::vector<Snippet>& snippets = controller_->visibleSnippets();
    if (snippets.empty()) {
        listLayout_->addWidget(plainLabel(QStringLiteral("No snippets found."), QStringLiteral("snippetLibraryEmpty")),
                               0, Qt::AlignCenter);
        return;
    }
    for (const Snippet& snippet : snippets) {
        listLayout_->addWidget(cardFor(snippet));
    }
    listLayout_->addStretch(1);
}

QWidget* SnippetLibrarySheet::cardFor(const Snippet& snippet)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("snippetCard-") + snippet.id);
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* top = new QHBoxLayout;
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("snippetDeleteButton"));
    remove->setText(QStringLiteral("\u2212"));
    remove->setToolTip(QStringLiteral("Delete ") + snippet.title);
    remove->setAccessibleName(remove->toolTip());
    auto* title = plainLabel(snippet.title, QStringLiteral("snippetCardTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* edit = new QToolButton;
    edit->setObjectName(QStringLiteral("snippetEditButton"));
    edit->setText(QStringLiteral("\u270E"));
    edit->setToolTip(QStringLiteral("Edit"));
    edit->setAccessibleName(QStringLiteral("Edit ") + snippet.title);
    top->addWidget(remove);
    top->addWidget(title, 1);
    top->addWidget(edit);
    layout->addLayout(top);

    auto* preview =
        plainLabel(TextNormalizer::previewText(snippet.content, kPreviewLength), QStringLiteral("snippetCardPreview"));
    preview->setWordWrap(true);
    QPalette hint = preview->palette();
    hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
    preview->setPalette(hint);
    layout->addWidget(preview);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(
        plainLabel(QString::number(snippet.usageCount) + QStringLiteral(" uses"), QStringLiteral("snippetCardUses")));
    if (snippet.includeInNewPrompts) {
        bottom->addWidget(plainLabel(QStringLiteral("Included in new tasks"), QStringLiteral("snippetCardIncluded")));
    }
    bottom->addStretch(1);
    auto* insertButton = new QPushButton(QStringLiteral("Insert"));
    insertButton->setObjectName(QStringLiteral("snippetInsertButton"));
    auto* insertAndClose = new QPushButton(QStringLiteral("Insert & close"));
    insertAndClose->setObjectName(QStringLiteral("snippetInsertAndCloseButton"));
    bottom->addWidget(insertButton);
    bottom->addWidget(insertAndClose);
    layout->addLayout(bottom);

    const QString id = snippet.id;
    connect(insertButton, &QPushButton::clicked, this, [this, id] { insert(id, false); });
    connect(insertAndClose, &QPushButton::clicked, this, [this, id] { insert(id, true); });
    connect(edit, &QToolButton::clicked, this, [this, id] { openEditor(id); });
    connect(remove, &QToolButton::clicked, this, [this, id] {
        // One click, no confirmation; the list follows through its watch.
        UnhandledErrorZone::guard(controller_->remove(id));
    });
    return card;
}

void SnippetLibrarySheet::insert(const QString& snippetId, bool close)
{
    UnhandledErrorZone::guard([](QPointer<SnippetLibrarySheet> self, QString id, bool close) -> QCoro::Task<> {
        QCoro::Task<> inserting = self->controller_->insert(id);
        co_await std::move(inserting);
        if (close && self) {
            self->accept();
        }
    }(this, snippetId, close));
}

void SnippetLibrarySheet::openEditor(const std::optional<QString>& snippetId)
{
    std::optional<Snippet> snippet;
    if (snippetId) {
        for (const Snippet& candidate : controller_->visibleSnippets()) {
            if (candidate.id == *snippetId) {
                snippet = candidate;
            }
        }
    }
    auto* dialog = new SnippetEditorDialog(*controller_, snippet, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

} // namespace quillory
