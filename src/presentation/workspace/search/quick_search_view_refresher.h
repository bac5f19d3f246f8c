#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quillory {

class WorkspaceQuickSearchService;

// Keeps a list view in step with find-in-view. Its rows' extents follow their highlights, but
// stepping to another match only moves which match is active: then the view is repainted, and it
// is laid out anew only when the matches themselves changed. Composer typing, which moves only the
// composer's own matches, leaves the view alone.
class QuickSearchViewRefresher final : public QObject {
    Q_OBJECT

public:
    QuickSearchViewRefresher(const WorkspaceQuickSearchService& quickSearch, std::function<void()> relayout,
                             std::function<void()> repaint, QObject* parent);

private:
    void handleChanged();
    QString currentMatchKey() const;

    const WorkspaceQuickSearchService& quickSearch_;
    std::function<void()> relayout_;
    std::function<void()> repaint_;
    int measuredGeneration_ = -1;
    QString paintedCurrentMatch_;
};

} // namespace quillory
