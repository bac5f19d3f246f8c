/*
 * Keeps a live tag list and a tag search in step with the filter text and the chosen tags. Each
 * change restarts what depends on it and emits changed(); answers arrive later and emit it again.
 * Callbacks hold a QPointer because the controller may be gone by then, and searches also carry a
 * generation number so that an outdated answer is dropped.
 */
#include "application/search/tag_search_sheet_controller.h"

#include "application/services/editor/background_work_tracker.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/search_queries.h"
#include "infrastructure/repositories/tag_repository.h"

#include <QPointer>

namespace quillory {

// The initial results are resolved from the statusFilter_ member, as the parameter has been moved
// from by then; this relies on statusFilter_ being declared before results_.
TagSearchSheetController::TagSearchSheetController(TagRepository& tags, SearchQueries& search,
                                                   std::optional<QString> projectId,
                                                   ConversationStatusFilter statusFilter, QObject* parent)
    : QObject(parent)
    , tags_(tags)
    , search_(search)
    , projectId_(std::move(projectId))
    , statusFilter_(std::move(statusFilter))
    , work_(std::make_unique<BackgroundWorkTracker>())
    , results_(TagSearchResults::resolve({}, std::nullopt, statusFilter_))
{
    watchVisibleTags();
}

// Results still on their way are dropped with the watch and by the generation check.
TagSearchSheetController::~TagSearchSheetController() = default;

void TagSearchSheetController::setFilterText(const QString& text)
{
    if (text == filterText_) {
        return;
    }
    filterText_ = text;
    watchVisibleTags();
    searchByTags();
    emit changed();
}

QString TagSearchSheetController::tagAreaMessage() const
{
    if (!visibleTags_.empty()) {
        return {};
    }
    // A filter of blanks alone counts as no filter when the message is chosen.
    return filterText_.trimmed().isEmpty() ? QStringLiteral("No tags with prompts in this scope.")
                                           : QStringLiteral("No tags match the current filter.");
}

QString TagSearchSheetController::chipLabel(const Tag& tag)
{
    return QStringLiteral("#") + tag.name;
}

void TagSearchSheetController::toggleTag(const QString& tagId)
{
    // removeOne tells whether the tag was chosen, so one call both tests and removes. A tag chosen
    // again goes to the end of the order.
    if (!selectedTagIds_.removeOne(tagId)) {
        selectedTagIds_.append(tagId);
    }
    searchByTags();
    emit changed();
}

QString TagSearchSheetController::resultPreview(const DialogSearchResult& result)
{
    return TextNormalizer::normalizeComparableText(result.preview);
}

QCoro::Task<> TagSearchSheetController::waitUntilIdle()
{
    return work_->waitUntilIdle();
}

void TagSearchSheetController::watchVisibleTags()
{
    QPointer<TagSearchSheetController> self(this);
    // Assigning the new watch destroys the previous one. visibleTags_ is not cleared, so the
    // earlier list stays until the new watch answers.
    tagWatch_ = tags_.watchActiveTags(projectId_, filterText_, [self](const std::vector<Tag>& tags) {
        if (self.isNull()) {
            return;
        }
        self->visibleTags_ = tags;
        emit self->changed();
    });
}

void TagSearchSheetController::searchByTags()
{
    // Raised before the check for an empty selection, so clearing the last tag also outdates a
    // search that is still running.
    const quint64 generation = ++generation_;
    results_ = TagSearchResults::resolve(selectedTagIds_, std::nullopt, statusFilter_);
    if (selectedTagIds_.isEmpty()) {
        return;
    }
    work_->start([self = QPointer<TagSearchSheetController>(this), generation,
                  ids = selectedTagIds_] { return run(self, generation, ids); },
                 [](std::exception_ptr error) { UnhandledErrorZone::report(error); });
}

// Static, with its arguments taken by value, so that they live in the coroutine across the wait
// even if the controller is destroyed meanwhile.
QCoro::Task<> TagSearchSheetController::run(QPointer<TagSearchSheetController> self, quint64 generation,
                                            QStringList tagIds)
{
    QCoro::Task<std::vector<DialogSearchResult>> query = self->search_.searchDialogsByTagIds(tagIds, self->projectId_);
    std::vector<DialogSearchResult> found = co_await std::move(query);
    // The null test must come first, since generation_ is read through self. A search started as
    // generation 4 is dropped once another change has made it 5.
    if (self.isNull() || generation != self->generation_) {
        co_return;
    }
    self->results_ = TagSearchResults::resolve(self->selectedTagIds_, found, self->statusFilter_);
    emit self->changed();
}

} // namespace quillory
