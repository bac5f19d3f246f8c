#pragma once

#include "application/board/conversation_kanban_layout.h"
#include "domain/models/conversation_summary.h"
#include "presentation/kanban/kanban_column_extents.h"
#include "presentation/kanban/kanban_hover_hint.h"
#include "presentation/shared/cached_picture_painter.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace quillory {

class KanbanColumnModel;
class RowHoverFade;

// The scrolling list of one board column: cards, section headers and day separators painted at
// the heights their data gives, with nothing built per card. A screen reader reads each card as
// its title and status. A card's click opens its task, a header's click toggles its group, and a
// resting pointer shows the task's details after 350 ms.
class KanbanColumnListView final : public ExactExtentItemView {
    Q_OBJECT

public:
    static constexpr int kPadding = 8;
    static constexpr int kHoverHintDelayMs = 350;

    KanbanColumnListView(KanbanColumnModel& model, std::shared_ptr<KanbanTitleWidths> titleWidths,
                         QWidget* parent = nullptr);
    ~KanbanColumnListView() override;

    void setGroupingMode(ConversationKanbanGroupingMode mode) { groupingMode_ = mode; }
    void setSelectedConversationId(std::optional<QString> id);
    // No card hovered and no hint shown, as in a list just built, until the pointer moves.
    void forgetHover();
    // Goes back to an offset saved earlier, as far as the rows reach.
    void restoreScrollOffset(int offset);
    const KanbanColumnExtents& extents() const { return extents_; }
    // The lines of a card's hover hint.
    static QString hoverHintText(const ConversationSummary& summary);
    // The hint shown over the hovered card; none while no hint is up.
    KanbanHoverHint* hoverHint() const { return hoverHint_.data(); }
    // The cards' hover and selection emphasis, each eased in and out over 180 ms.
    const RowHoverFade& hoverFade() const { return *hoverFade_; }
    const RowHoverFade& selectionFade() const { return *selectionFade_; }

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;

signals:
    void conversationSelected(const QString& conversationId);
    void conversationContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);
    void groupToggled(const QString& groupId);
    // A secondary press anywhere off the cards.
    void backgroundContextMenuRequested(const QPoint& globalPosition);

protected:
    void rowsChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // `hovered` and `selected` are the card's emphasis from 0 (none) to 1 (full).
    void paintCard(QPainter& painter, const ConversationKanbanColumnRow& row, const QRect& entry, qreal hovered,
                   qreal selected) const;
    void paintHeader(QPainter& painter, const ConversationKanbanColumnRow& row, const QRect& entry, bool hovered) const;
    QColor headerAccent(const ConversationKanbanColumnRow& row) const;
    bool isCardRow(int row) const;
    int selectedRow() const;
    void setHoveredCard(int row);
    void showHoverHint();
    void hideHoverHint();

    KanbanColumnModel& model_;
    KanbanColumnExtents extents_;
    // Card surfaces by size and colours: a few of them make every card of the column.
    mutable CachedPicturePainter surfaces_;
    ConversationKanbanGroupingMode groupingMode_ = ConversationKanbanGroupingMode::status;
    std::optional<QString> selectedConversationId_;
    int pressedRow_ = -1;
    QTimer hoverHintTimer_;
    QPointer<KanbanHoverHint> hoverHint_;
    RowHoverFade* hoverFade_;
    RowHoverFade* selectionFade_;
};

} // namespace quillory
