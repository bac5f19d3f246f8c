#pragma once

#include "domain/models/dialog_list_item.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// One item of notepad's timeline: a prompt, its list item (none for a prompt the editor is
// creating that is not stored yet) and whether it is the active one.
struct NotepadDialogEntry {
    QString id;
    std::optional<DialogListItem> item;
    bool isActive = false;
};

// A task's prompts as notepad shows them: each inactive prompt a painted 17 px row (its status dot
// and a one-line preview), the active one a block exactly as high as the view. Nothing is built
// per row; the block is a child placed at the active entry's offset. Whenever the task, the active
// prompt or its place changes, the view is positioned before it paints so that the block fills it,
// the rows above it scrolled out of view.
class NotepadDialogTimelineView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 17;
    // The longest preview; a longer text is cut to 177 characters and "...".
    static constexpr int kPreviewLength = 180;

    explicit NotepadDialogTimelineView(QWidget* parent = nullptr);

    // The block shown for the active entry (owned by the caller's widget tree, placed here).
    void setActiveBlock(QWidget* block);
    void setEntries(const QString& conversationId, std::vector<NotepadDialogEntry> entries);
    const std::vector<NotepadDialogEntry>& entries() const { return entries_; }
    // The prompt whose row shows that it is loading; its row and every other ignore clicks.
    void setOpeningDialogId(const std::optional<QString>& dialogId);
    // Rows open nothing and offer no status menu.
    void setReadOnly(bool readOnly);

    int activeIndex() const { return activeIndex_; }
    // The preview a collapsed row shows ("Empty prompt" for a prompt without text).
    QString previewOf(int index) const;
    // The keys of the rows painted as collapsed: "notepadCollapsedDialog-" and the prompt id.
    QStringList collapsedRowKeys() const;
    // An entry's rectangle in the viewport.
    QRect entryRect(int index) const;

signals:
    void openRequested(const QString& dialogId);
    void statusMenuRequested(const QString& dialogId, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int viewHeight() const;
    int entryTop(int index) const;
    int entryAt(int y) const;
    void updateScrollRange();
    void placeActiveBlock();

    QPointer<QWidget> block_;
    QString conversationId_;
    std::vector<NotepadDialogEntry> entries_;
    std::vector<QString> previews_;
    int activeIndex_ = -1;
    std::optional<QString> openingDialogId_;
    bool readOnly_ = false;
    // For which task, prompt and place the view was last positioned.
    QString positionedConversationId_;
    std::optional<QString> positionedDialogId_;
    int positionedIndex_ = -2;
};

} // namespace quillory
