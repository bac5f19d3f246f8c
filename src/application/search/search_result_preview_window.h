#pragma once

#include "domain/models/dialog_search_result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace quillory {

struct DialogSearchPreview;
class WorkspaceSearchService;

// The previews of the full-text hits a list shows. A hit of the index comes without its preview
// (DialogSearchResult::indexRow): a search that finds most of the library would otherwise shape
// an excerpt of every prompt before showing anything, and keep them all. The list says which hits
// it wants (the ones in view and around them), and the window reads their previews from the index
// on the database worker, one read at a time, the hits wanted meanwhile in the next; it keeps
// the previews most recently wanted, at most kCapacity, so what a search holds stays bounded
// however many hits it has.
class SearchResultPreviewWindow final : public QObject {
    Q_OBJECT

public:
    static constexpr int kCapacity = 1024;

    explicit SearchResultPreviewWindow(WorkspaceSearchService& search, QObject* parent = nullptr);
    ~SearchResultPreviewWindow() override;

    // The hits it reads previews for; another list drops every preview (and the reads under way).
    void setResults(std::shared_ptr<const std::vector<DialogSearchResult>> results);

    // Whether the hit at `resultIndex` has its preview: its own, or one read from the index.
    bool hasPreview(int resultIndex) const { return previewOf(resultIndex) != nullptr; }
    // Its preview with the index's marks; empty until read.
    QString markedPreview(int resultIndex) const;
    // The same, null until read.
    const QString* previewOf(int resultIndex) const;
    // The read preview of the hit whose stable key is `stableKey`; null when none is held.
    const QString* markedPreviewOf(const QString& stableKey) const;

    // Reads the previews of these hits that are neither held nor on their way.
    void want(const std::vector<int>& resultIndices);
    // Previews held and on their way, for tests and benchmarks.
    int heldCount() const { return int(held_.size()); }
    bool isReading() const { return reading_; }

signals:
    // Previews arrived for these hits.
    void loaded(const std::vector<int>& resultIndices);

private:
    struct Held {
        QString marked;
        // When it was last wanted; the least recent go first once the window is full.
        quint64 wanted = 0;
    };

    void readNext();
    static QCoro::Task<> read(QPointer<SearchResultPreviewWindow> self, quint64 generation, std::vector<int> batch,
                              std::vector<qint64> rows);
    void accept(const std::vector<int>& batch, const std::vector<DialogSearchPreview>& previews);
    void keepWithinCapacity();

    WorkspaceSearchService& search_;
    std::shared_ptr<const std::vector<DialogSearchResult>> results_;
    QHash<int, Held> held_;
    QHash<QString, int> heldByKey_;
    // Wanted and not yet asked for, in the order wanted; and asked for.
    std::vector<int> queued_;
    QHash<int, quint64> asked_;
    quint64 wantCount_ = 0;
    // Reads of another list find a newer generation and are dropped.
    quint64 generation_ = 0;
    bool reading_ = false;
};

} // namespace quillory
