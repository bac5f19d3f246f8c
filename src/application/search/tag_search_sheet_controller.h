#pragma once

#include "application/search/tag_search_results.h"
#include "core/conversation_status_filter.h"
#include "domain/records/tags_table.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class BackgroundWorkTracker;
class SearchQueries;
class TagRepository;
template <class T> class QueryWatch;

// The state behind "Search by tags": the tags in use that match the filter text (a live query),
// the chosen tags in the order they were chosen, and the prompts that carry every chosen tag in
// the project and status filter the sheet was opened with. Nothing is saved: the sheet starts
// empty every time.
//
// The prompts are asked for again on every change of the filter text or of the chosen tags;
// only the answer to the latest question is shown.
class TagSearchSheetController final : public QObject {
    Q_OBJECT

public:
    TagSearchSheetController(TagRepository& tags, SearchQueries& search, std::optional<QString> projectId,
                             ConversationStatusFilter statusFilter, QObject* parent = nullptr);
    ~TagSearchSheetController() override;

    const QString& filterText() const { return filterText_; }
    void setFilterText(const QString& text);
    // The latest answer of the tag query; empty until it first answers.
    const std::vector<Tag>& visibleTags() const { return visibleTags_; }
    // What stands in for an empty tag area; empty text while tags are shown.
    QString tagAreaMessage() const;
    // "#" and the tag's name.
    static QString chipLabel(const Tag& tag);

    const QStringList& selectedTagIds() const { return selectedTagIds_; }
    bool isSelected(const QString& tagId) const { return selectedTagIds_.contains(tagId); }
    // A chosen tag stays chosen while the filter hides its chip.
    void toggleTag(const QString& tagId);

    const TagSearchResults& results() const { return results_; }
    // A result tile's preview: the prompt's text with white space collapsed.
    static QString resultPreview(const DialogSearchResult& result);

    // Completes once no tag query started here is still running.
    QCoro::Task<> waitUntilIdle();

signals:
    void changed();

private:
    void watchVisibleTags();
    void searchByTags();
    static QCoro::Task<> run(QPointer<TagSearchSheetController> self, quint64 generation, QStringList tagIds);

    TagRepository& tags_;
    SearchQueries& search_;
    const std::optional<QString> projectId_;
    const ConversationStatusFilter statusFilter_;
    std::unique_ptr<BackgroundWorkTracker> work_;
    std::unique_ptr<QueryWatch<std::vector<Tag>>> tagWatch_;
    QString filterText_;
    std::vector<Tag> visibleTags_;
    QStringList selectedTagIds_;
    TagSearchResults results_;
    quint64 generation_ = 0;
};

} // namespace quillory
