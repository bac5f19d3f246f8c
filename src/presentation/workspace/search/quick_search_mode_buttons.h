#pragma once

#include <QWidget>

class QToolButton;

namespace quillory {

class WorkspaceQuickSearchService;

// The trailing controls of the quick search field: clear, then the case-sensitive, whole-word and
// regular-expression toggles. The toggles are drawn enabled even without a query (the service
// ignores them then), except whole-word, which regular-expression mode rules out.
class QuickSearchModeButtons final : public QWidget {
    Q_OBJECT

public:
    explicit QuickSearchModeButtons(WorkspaceQuickSearchService& quickSearch, QWidget* parent = nullptr);

    void sync();

signals:
    // The query was cleared from here; the field takes the focus back.
    void cleared();

private:
    WorkspaceQuickSearchService& quickSearch_;
    QToolButton* clear_;
    QToolButton* caseSensitive_;
    QToolButton* wholeWord_;
    QToolButton* regex_;
};

} // namespace quillory
