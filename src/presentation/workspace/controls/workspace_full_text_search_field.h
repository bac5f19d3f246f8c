#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

namespace quillory {

class WorkspaceSearchService;

// The search box over tasks, prompts and snippets. It edits the query and the three modes of its
// search service, which owns them and runs the search: the field shows the text, offers the clear
// button and the mode toggles while a query is entered (a query of spaces counts as none), and
// clears the query on Escape. On an empty query Escape runs the close action when there is one.
//
// The sidebar's layout shows the three toggles beside the clear button; the compact layout, for
// narrow bars, folds them into the "Search options" menu.
class WorkspaceFullTextSearchField final : public QWidget {
    Q_OBJECT

public:
    enum class Layout { desktopSidebar, compact };

    WorkspaceFullTextSearchField(WorkspaceSearchService& search, const QString& fieldKey, const QString& shellKey,
                                 const QString& hint, QWidget* parent = nullptr,
                                 Layout layout = Layout::desktopSidebar);

    QLineEdit* lineEdit() const { return edit_; }
    // A control shown at the end of the field while the query is empty (the tag search button);
    // the field takes it over.
    void setEmptyQueryTrailing(QWidget* control);
    // The compact layout's options menu; none in the sidebar's layout.
    QMenu* optionsMenu() const { return optionsMenu_; }
    // Focuses the field with its whole text selected, so that typing replaces the query.
    void focusAndSelectAll();

signals:
    // Escape on an empty query.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void sync();
    void clearOrClose();
    void buildCompactOptions();

    WorkspaceSearchService& search_;
    QLineEdit* edit_;
    QToolButton* clear_;
    QToolButton* caseSensitive_;
    QToolButton* wholeWord_;
    QToolButton* regex_;
    QToolButton* options_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QWidget* emptyQueryTrailing_ = nullptr;
    Layout layout_;
    bool hovered_ = false;
};

} // namespace quillory
