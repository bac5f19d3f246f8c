#pragma once

#include "presentation/notepad/notepad_dialog_timeline_extents.h"
#include "presentation/notepad/notepad_dialog_timeline_model.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

class WorkspaceQuickSearchService;

// A task's prompts as notepad shows them: each inactive prompt a painted 17 px row (its status dot
// and a one-line preview), the active one a block exactly as high as the view. Nothing is built
// per row; the block is a widget of the owner's, laid over the active entry's place. Whenever the
// task, the active prompt or its place changes, the view is positioned before it paints so that
// the block fills it, the rows above it scrolled out of view.
//
// The rows take keyboard focus: the arrow keys move between them, Enter or Space opens one as a
// click does. A screen reader reads each row as its status and preview (the active one as its
// status and "Prompt N") and can press a row to open it.
class NotepadDialogTimelineView final : public ExactExtentItemView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = NotepadDialogTimelineExtents::kRowHeight;
    static constexpr int kPreviewLength = NotepadDialogTimelineModel::kPreviewLength;

    explicit NotepadDialogTimelineView(QWidget* parent = nullptr);

    // The block shown for the active entry; its parent must contain this view, so that it can be
    // placed over the entry.
    void setActiveBlock(QWidget* block);
    void setEntries(const QString& conversationId, std::vector<NotepadDialogEntry> entries);
    const std::vector<NotepadDialogEntry>& entries() const { return model_.entries(); }
    // The prompt whose row shows that it is loading; its row and every other ignore clicks.
    void setOpeningDialogId(const std::optional<QString>& dialogId);
    // Rows open nothing and offer no status menu.
    void setReadOnly(bool readOnly);
    // Scrolls the active block's top to the view's top, so that the block fills the view.
    void revealActiveEntry();
    // Find-in-view, whose matches the previews show; they are repainted whenever it changes.
    void setQuickSearch(const WorkspaceQuickSearchService* quickSearch);
    // A row's find-in-view matches on its preview.
    std::vector<TextMatchHighlight> previewHighlights(int row) const;

    int activeIndex() const { return model_.activeRow(); }
    // The preview a collapsed row shows ("Empty prompt" for a prompt without text).
    QString previewOf(int index) const { return model_.previewOf(index); }
    // The keys of the rows painted as collapsed: "notepadCollapsedDialog-" and the prompt id.
    QStringList collapsedRowKeys() const;

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;

signals:
    void openRequested(const QString& dialogId);
    void statusMenuRequested(const QString& dialogId, const QPoint& globalPosition);

protected:
    void rowsChanged() override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int viewHeight() const;
    // The collapsed row nearest to `row` in a direction (+1 or -1), `row` itself included; -1 for none.
    int collapsedRowFrom(int row, int step) const;
    void placeActiveBlock();

    NotepadDialogTimelineModel model_;
    NotepadDialogTimelineExtents extents_;
    QPointer<QWidget> block_;
    QPointer<const WorkspaceQuickSearchService> quickSearch_;
    std::optional<QString> openingDialogId_;
    bool readOnly_ = false;
    // For which task, prompt and place the view was last positioned.
    QString positionedConversationId_;
    std::optional<QString> positionedDialogId_;
    int positionedIndex_ = -2;
};

} // namespace quillory
