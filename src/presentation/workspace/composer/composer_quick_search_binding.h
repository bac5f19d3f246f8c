#pragma once

#include <QObject>
#include <QString>

namespace quillory {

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
    void showHighlights();
    void reveal(const WorkspaceQuickSearchMatch& match);

    PromptSession& session_;
    WorkspaceQuickSearchService& quickSearch_;
    WorkspaceSearchHighlightService& highlights_;
    ComposerTextEditor& field_;
    // What the composer held when the search last heard of it.
    QString lastText_;
    QString lastConversationId_;
    QString lastDialogId_;
};

} // namespace quillory
