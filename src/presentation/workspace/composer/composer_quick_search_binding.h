#pragma once

#include "core/utils/search_text_edit_delta.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

class ComposerTextController;
class ComposerTextEditor;
class PromptSession;
class WorkspacePaneController;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;
struct WorkspaceQuickSearchMatch;

// Connects the composer to the search on screen. Every change of the composer's text reaches
// find-in-view and the full-text highlights as one edit, so typing moves the composer's matches
// without searching anything else; another prompt loaded into the composer is searched afresh.
// The composer's matches go back to its text controller, which the field draws as extra
// selections, and a find-in-view step to a composer match scrolls the field to it. While the field
// is off screen the highlights are left to whichever view shows the composer, and drawn anew
// when the field is shown again.
class ComposerQuickSearchBinding final : public QObject {
    Q_OBJECT

public:
    ComposerQuickSearchBinding(PromptSession& session, WorkspaceQuickSearchService& quickSearch,
                               WorkspaceSearchHighlightService& highlights, WorkspacePaneController& pane,
                               ComposerTextEditor& field, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleComposerChanged();
    // The composer's edits since `revision` as the search moves its matches through them; none
    // when the composer no longer has them.
    static std::optional<std::vector<SearchTextEditDelta>> searchEditsSince(const ComposerTextController& composer,
                                                                            quint64 revision);
    void showHighlights();
    void reveal(const WorkspaceQuickSearchMatch& match);

    PromptSession& session_;
    WorkspaceQuickSearchService& quickSearch_;
    WorkspaceSearchHighlightService& highlights_;
    ComposerTextEditor& field_;
    // The composer's text revision when the search last heard of it.
    quint64 lastRevision_ = 0;
    QString lastConversationId_;
    QString lastDialogId_;
};

} // namespace quillory
