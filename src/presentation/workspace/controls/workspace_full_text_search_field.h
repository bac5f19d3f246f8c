#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QVariantAnimation;

namespace quillory {

class WorkspaceSearchService;

// The search box over tasks, prompts and snippets. It edits the query and the three modes of its
// search service, which owns them and runs the search: the field shows the text, offers the clear
// button and the mode toggles while a query is entered (a query of spaces counts as none), and
// clears the query on Escape. On an empty query Escape runs the close action when there is one.
//
// The sidebar's layouts show the three toggles beside the clear button: dense inside an outline
// that brightens on hover and focus (the wide window), or as an ordinary input field (the narrow
// one); the compact layout, for narrow bars, folds them into the "Search options" menu. While the
// field has the keyboard a glow in the theme's search colours surrounds it, eased in and out over
// 180 ms; it is drawn in a margin of kGlowMargin kept around the field.
class WorkspaceFullTextSearchField final : public QWidget {
    Q_OBJECT

public:
    enum class Layout { standard, desktopSidebar, compact };
    static constexpr int kGlowMargin = 6;
    static constexpr int kGlowDurationMs = 180;

    WorkspaceFullTextSearchField(WorkspaceSearchService& search, const QString& fieldKey, const QString& shellKey,
                                 const QString& hint, QWidget* parent = nullptr,
                                 Layout layout = Layout::desktopSidebar);

    QLineEdit* lineEdit() const { return edit_; }
    Layout fieldLayout() const { return layout_; }
    // Between the sidebar's two layouts, as the window crosses the wide layout's width; the
    // compact layout stays as it was built.
    void setFieldLayout(Layout layout);
    // The outline's move toward its accent: 1 focused, 0.45 hovered (dense layouts only), else 0.
    qreal outlineEmphasis() const;
    // The focus glow, from 0 (none) to 1 (full), eased.
    qreal glowLevel() const { return glowLevel_; }
    // A control shown at the end of the field while the query is empty (the tag search button);
    // the field takes it over.
    void setEmptyQueryTrailing(QWidget* control);
    // The compact layout's menu of the search modes under its options button, each entry checked
    // while its mode is on.
    void showCompactOptions();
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
    void syncLayout();
    void clearOrClose();
    void buildCompactOptions();
    void followFocus();
    // The field's box inside the glow margin.
    QRectF fieldBox() const;
    int iconSize() const;

    WorkspaceSearchService& search_;
    QLineEdit* edit_;
    QToolButton* clear_;
    QToolButton* caseSensitive_;
    QToolButton* wholeWord_;
    QToolButton* regex_;
    QToolButton* options_ = nullptr;
    QWidget* emptyQueryTrailing_ = nullptr;
    Layout layout_;
    bool hovered_ = false;
    QVariantAnimation* glow_;
    qreal glowLevel_ = 0;
};

} // namespace quillory
