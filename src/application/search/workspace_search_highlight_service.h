#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// A full-text match in a text on screen; `isModified` when the composer text it lies in was
// edited after the search found it.
struct WorkspaceSearchHighlightEntryMatch {
    int start = 0;
    int end = 0;
    bool isModified = false;

    bool operator==(const WorkspaceSearchHighlightEntryMatch&) const = default;
};

// One prompt of the open task as the timeline shows it.
struct WorkspaceSearchHighlightDialogScope {
    QString dialogId;
    QString text;

    bool operator==(const WorkspaceSearchHighlightDialogScope&) const = default;
};

// What the task pane shows, for the highlights of a settled full-text search.
struct WorkspaceSearchHighlightWorkspaceScope {
    std::optional<QString> conversationId;
    QString title;
    QString taskNotes;
    std::vector<WorkspaceSearchHighlightDialogScope> dialogs;
    QString composerText;
    bool includesComposer = false;

    bool operator==(const WorkspaceSearchHighlightWorkspaceScope&) const = default;
};

// The matches of the settled full-text search in the texts on screen, by entry id; it steps
// aside while find-in-view is visible.
//
// For now it has no search to follow and answers no matches; the views already ask it for every
// text they draw, so highlighting can be added behind this interface alone. The result entry ids
// take a search result's stable key ("dialog:<id>", "snippet:<id>").
class WorkspaceSearchHighlightService final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static QString dialogResultTitleEntryId(const QString& resultStableKey);
    static QString dialogResultPreviewEntryId(const QString& resultStableKey);
    static QString snippetResultTitleEntryId(const QString& snippetId);
    static QString snippetResultPreviewEntryId(const QString& snippetId);
    static QString conversationNotesEntryId(const QString& conversationId);

    std::vector<WorkspaceSearchHighlightEntryMatch> entryMatches(const QString& entryId, const QString& text) const;

    void updateWorkspaceScope(const WorkspaceSearchHighlightWorkspaceScope& scope) { workspaceScope_ = scope; }
    void clearWorkspaceScope() { workspaceScope_ = {}; }
    const WorkspaceSearchHighlightWorkspaceScope& workspaceScope() const { return workspaceScope_; }
    void trackComposerTextEdit(const QString&, const QString&) {}
    void appendComposerHighlightsForLoadedDialog(const QString&, const QString&, bool) {}

signals:
    void changed();

private:
    WorkspaceSearchHighlightWorkspaceScope workspaceScope_;
};

} // namespace quillory
