/*
 * Joins a search service owned by the box to a text field, a progress line and an error label. The
 * field exists only after the first setPlacement(), which builds a new one for each change of
 * placement; the query is read from the service, not from the field. Each change of the service
 * runs sync(), which brings the progress line and error label up to date, and is then passed on as
 * changed().
 */
#include "presentation/notepad/notepad_search_box.h"

#include "application/services/search/workspace_search_service.h"
#include "application/services/theme/app_theme_data.h"
#include "core/utils/text_normalizer.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/controls/workspace_full_text_search_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quillory {

NotepadSearchBox::NotepadSearchBox(SearchQueries& queries, TimerFactory& timers, QWidget* parent)
    : QWidget(parent)
    , service_(std::make_unique<WorkspaceSearchService>(queries, timers))
    , layout_(new QVBoxLayout(this))
    , progress_(new QProgressBar)
    , error_(new QLabel)
{
    setObjectName(QStringLiteral("notepadSearchBox"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    progress_->setObjectName(QStringLiteral("notepadSearchProgress"));
    // An empty range makes QProgressBar show a busy indicator instead of a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    progress_->setAccessibleName(QStringLiteral("Searching"));
    error_->setObjectName(QStringLiteral("notepadSearchError"));
    error_->setTextFormat(Qt::PlainText);
    layout_->addWidget(progress_);
    layout_->addWidget(error_);
    // The box updates itself before it emits, so listeners to changed() find its widgets already
    // in step with the service.
    connect(service_.get(), &WorkspaceSearchService::changed, this, [this] {
        sync();
        emit changed();
    });
    sync();
}

// Defined here because the unique_ptr needs the complete WorkspaceSearchService type to delete it,
// and the header only declares it.
NotepadSearchBox::~NotepadSearchBox() = default;

void NotepadSearchBox::setPlacement(NotepadTaskBarPlacement placement)
{
    if (placement_ == placement) {
        return;
    }
    // Read before the old field is deleted, as the focus goes with it.
    const bool hadFocus = fieldHasFocus();
    placement_ = placement;
    delete field_;
    const bool left = placement == NotepadTaskBarPlacement::left;
    field_ = new WorkspaceFullTextSearchField(
        *service_, QStringLiteral("notepadSearchField"), QStringLiteral("notepadSearchOutlineShell"),
        left ? QStringLiteral("Search tasks and snippets") : QStringLiteral("Search open tasks"), nullptr,
        left ? WorkspaceFullTextSearchField::Layout::compact : WorkspaceFullTextSearchField::Layout::desktopSidebar);
    connect(field_, &WorkspaceFullTextSearchField::closeRequested, this, &NotepadSearchBox::closeRequested);
    // Index 0 keeps the new field above the progress line and the error label, which stay in the
    // layout throughout.
    layout_->insertWidget(0, field_);
    sync();
    if (hadFocus) {
        // The field moved between the row above the tabs and the left bar.
        focusField();
    }
}

void NotepadSearchBox::focusField()
{
    if (field_ != nullptr) {
        field_->focusAndSelectAll();
    }
}

bool NotepadSearchBox::fieldHasFocus() const
{
    return field_ != nullptr && field_->lineEdit()->hasFocus();
}

bool NotepadSearchBox::isSearchMode() const
{
    // isHidden() is true only for a box hidden itself, so one inside a parent that is not shown
    // can still be in search mode.
    return !isHidden() && !TextNormalizer::normalizeComparableText(service_->queryText()).isEmpty();
}

void NotepadSearchBox::sync()
{
    const bool running = service_->isSearchInProgress();
    progress_->setVisible(running && placement_ == NotepadTaskBarPlacement::left);
    const std::optional<QString>& error = service_->errorText();
    // An error is held back while a search runs, so it does not stand beside the progress of a
    // newer attempt.
    error_->setVisible(!running && error.has_value());
    error_->setText(error.value_or(QString()));
    QPalette palette = error_->palette();
    palette.setColor(QPalette::WindowText, AppAppearance::themeOf(this).scheme.error);
    // This changes the label's palette, not the box's, so it does not lead back into
    // changeEvent().
    error_->setPalette(palette);
}

void NotepadSearchBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The theme changed: the error text takes its error colour.
        sync();
    }
}

} // namespace quillory
