#include "presentation/workspace/sidebar/sidebar_search_results_section.h"

#include "application/search/sidebar_search_results_controller.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/theme/app_theme_data.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillory {

SidebarSearchResultsSection::SidebarSearchResultsSection(WorkspaceScreenController& screen,
                                                         SidebarSearchResultsController& results, QWidget* parent)
    : QWidget(parent)
    , screen_(screen)
    , results_(results)
    , stack_(new QStackedLayout(this))
    , list_(new SidebarSearchResultsList(results.model(), screen.quickSearch(), screen.searchHighlights()))
    , spinner_(new CircularProgressIndicator(28, 2))
    , message_(new QLabel)
{
    setObjectName(QStringLiteral("workspaceSidebarSearchResults"));
    spinner_->setObjectName(QStringLiteral("workspaceSidebarSearchResultsProgress"));
    message_->setObjectName(QStringLiteral("workspaceSidebarSearchResultsMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMargin(16);
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    stack_->addWidget(list_);
    stack_->addWidget(spinnerBox);
    stack_->addWidget(message_);
    connect(stack_, &QStackedLayout::currentChanged, this, &SidebarSearchResultsSection::pageChanged);

    connect(&results_, &SidebarSearchResultsController::changed, this, &SidebarSearchResultsSection::sync);
    connect(list_, &SidebarSearchResultsList::rowActivated, this, &SidebarSearchResultsSection::activate);
    connect(list_, &SidebarSearchResultsList::rowContextMenuRequested, this, [this](int row, const QPoint& position) {
        const WorkspaceSearchResultsEntry* entry = results_.model().entryAt(row);
        // A hit whose task is not listed (yet) has no menu.
        if (entry != nullptr && entry->tile && entry->tile->summary) {
            emit taskContextMenuRequested(entry->tile->result().conversationId, position);
        }
    });
    // The previews of the hits in view, and around them, are read as the list shows them.
    connect(list_, &SidebarSearchResultsList::rowsShown, &results_, &SidebarSearchResultsController::showRows);
    // The tiles' matches follow find-in-view and the settled search.
    const auto repaint = [this] { list_->viewport()->update(); };
    connect(&screen_.quickSearch(), &WorkspaceQuickSearchService::changed, this, repaint);
    connect(&screen_.quickSearch(), &WorkspaceQuickSearchService::changed, this,
            &SidebarSearchResultsSection::revealQuickSearchMatch);
    connect(&screen_.searchHighlights(), &WorkspaceSearchHighlightService::changed, this, repaint);
    connect(&screen_, &WorkspaceScreenController::changed, this, &SidebarSearchResultsSection::sync);
    connect(&results_, &SidebarSearchResultsController::resultChosen, this, [this] {
        screen_.setMobileShowsWorkspace(true);
        screen_.pane().requestComposerReveal(std::nullopt);
    });
    sync();
}

QString SidebarSearchResultsSection::message() const
{
    return stack_->currentWidget() == message_ ? message_->text() : QString();
}

bool SidebarSearchResultsSection::showsList() const
{
    return stack_->currentWidget() == list_;
}

void SidebarSearchResultsSection::sync()
{
    list_->setTileOptions(results_.showsProjectName(), screen_.sidebar().showConversationPriorityBadges());
    const SidebarSearchResultsContent& content = results_.content();
    QPalette palette = message_->palette();
    switch (content.state) {
    case SidebarSearchResultsContent::State::searching:
        stack_->setCurrentIndex(1);
        return;
    case SidebarSearchResultsContent::State::results:
        stack_->setCurrentWidget(list_);
        return;
    case SidebarSearchResultsContent::State::error: {
        QFont font = message_->font();
        font.setWeight(QFont::DemiBold);
        message_->setFont(font);
        palette.setColor(QPalette::WindowText, AppAppearance::themeOf(this).scheme.error);
        break;
    }
    case SidebarSearchResultsContent::State::noMatches: {
        QFont font = message_->font();
        font.setWeight(QFont::Normal);
        message_->setFont(font);
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::PlaceholderText));
        break;
    }
    }
    message_->setPalette(palette);
    message_->setText(content.message);
    stack_->setCurrentWidget(message_);
}

void SidebarSearchResultsSection::revealQuickSearchMatch()
{
    const WorkspaceQuickSearchService& quickSearch = screen_.quickSearch();
    const std::optional<WorkspaceQuickSearchMatch> match =
        quickSearch.isVisible() ? quickSearch.currentMatch() : std::nullopt;
    if (!match || !match->sidebarResultRevealId) {
        revealedMatchKey_.clear();
        return;
    }
    // Other changes (a repaint, a new scope) leave the list where the user scrolled it.
    if (match->stableKey() == revealedMatchKey_) {
        return;
    }
    revealedMatchKey_ = match->stableKey();
    list_->revealTile(*match->sidebarResultRevealId);
}

void SidebarSearchResultsSection::activate(int row)
{
    SidebarSearchResultsModel& model = results_.model();
    if (const SnippetSearchResult* snippet = model.snippetAt(row)) {
        screen_.work().start(results_.insertSnippetResult(snippet->snippetId));
        return;
    }
    const WorkspaceSearchResultsEntry* entry = model.entryAt(row);
    if (entry == nullptr) {
        return;
    }
    switch (entry->kind) {
    case WorkspaceSearchResultsEntry::Kind::dialog:
        screen_.work().start(results_.openDialogResult(entry->tile->result()));
        return;
    case WorkspaceSearchResultsEntry::Kind::statusSeparator:
        results_.toggleStatusGroup(entry->status);
        return;
    case WorkspaceSearchResultsEntry::Kind::doneDaySeparator:
        results_.toggleDoneDayGroup(entry->dayKey);
        return;
    case WorkspaceSearchResultsEntry::Kind::prioritySeparator:
        return;
    }
}

} // namespace quillory
