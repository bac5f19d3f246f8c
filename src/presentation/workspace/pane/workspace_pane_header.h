#pragma once

#include "core/utils/text_match_highlight.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace quillory {

class HighlightedTitleLabel;

// The task pane's header row: a back button in the narrow layout, the task's title on one line
// (a double click renames it), a rename button and, on the right, the "New prompt" button.
class WorkspacePaneHeader final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspacePaneHeader(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The search matches drawn behind the title.
    void setTitleHighlights(std::vector<TextMatchHighlight> highlights);
    QString title() const;
    void setCompactLayout(bool compact);

signals:
    void backClicked();
    void renameRequested();
    void newPromptClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcons();

    QToolButton* back_;
    HighlightedTitleLabel* title_;
    QToolButton* rename_;
    QToolButton* newPrompt_;
};

} // namespace quillory
