#pragma once

#include "application/board/conversation_kanban_board_data.h"
#include "application/board/conversation_kanban_collapsed_groups.h"
#include "application/board/conversation_kanban_layout.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/kanban/kanban_title_widths.h"
#include "presentation/shared/cached_picture_painter.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace quillory {

class KanbanColumnListView;
class KanbanColumnModel;

// One column of the board: a header tinted with the column's accent (dot, label, count), then its
// cards in a list of their own, or "No open tasks" when it has none. It keeps which of its groups
// are collapsed and how far it is scrolled, starts from what the board saved, and reports every
// change the user makes. A right-click off the cards offers to expand or collapse all its groups.
class KanbanColumn final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        ConversationKanbanColumnData column;
        bool usesSecondaryGrouping = false;
        ConversationKanbanGroupingMode groupingMode = ConversationKanbanGroupingMode::status;
        ConversationKanbanOrderMode orderMode = ConversationKanbanOrderMode::recentActivity;
        std::optional<QString> selectedConversationId;
        double initialScrollOffset = 0;
        QStringList initialCollapsedGroupIds;
    };

    // `titleWidths` is the board's, shared by its columns.
    explicit KanbanColumn(Inputs inputs,
                          std::shared_ptr<KanbanTitleWidths> titleWidths = std::make_shared<KanbanTitleWidths>(),
                          QWidget* parent = nullptr);
    ~KanbanColumn() override;

    // A rebuild by the board: the saved collapsed set, without groups the column no longer has.
    void update(Inputs inputs);
    // The board's columns start afresh (another number of visible tasks): the column takes the
    // saved collapsed set and scroll offset as a column built anew would, with no card hovered.
    void restart(Inputs inputs);
    // The board's tasks changed: `before` are this column's visible tasks that went or changed as
    // they were, `after` those that came or changed as they are now. The column's sections follow
    // them in place, and it goes on from the saved scroll offset and collapsed groups as `update`
    // does.
    void follow(std::vector<ConversationSummary> before, std::vector<ConversationSummary> after,
                double savedScrollOffset, QStringList savedCollapsedGroupIds);
    const QString& columnId() const { return inputs_.column.id; }
    const ConversationKanbanCollapsedGroups& collapsedGroups() const { return collapsed_; }
    KanbanColumnListView* listView() const { return list_; }
    AnchoredDropdownSurface* bulkMenu() const { return bulkMenu_.data(); }

    // The board's expand and collapse commands: the day groups of the DONE column, else the
    // sections under the secondary grouping.
    void expandAllGroups();
    void collapseAllGroups();
    // Opens the column's own expand/collapse menu at a point of the window, when it has one.
    void showBulkMenu(const QPoint& windowPosition);

    static constexpr int kHeaderHeight = 48;
    static constexpr int kEmptySymbolSize = 36;

signals:
    void scrollOffsetChanged(const QString& columnId, double offset);
    void collapsedGroupIdsChanged(const QString& columnId, const QStringList& ids);
    void conversationSelected(const QString& conversationId);
    void conversationContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class BulkKind { doneDates, secondarySections };
    std::optional<BulkKind> bulkKind() const;
    // `comparable` when the rows built before may be compared with the new ones: their tasks are
    // still as they were.
    enum class PreviousRows { comparable, changed };
    void rebuildRows(PreviousRows previous = PreviousRows::comparable);
    void report(const std::optional<QStringList>& ids);
    void scheduleScrollRestore();
    QColor accent() const;

    Inputs inputs_;
    ConversationKanbanCollapsedGroups collapsed_;
    KanbanColumnModel* model_;
    KanbanColumnListView* list_;
    QLabel* empty_;
    // The inbox symbol above the empty text, shown in place of the list.
    QWidget* emptyState_;
    QStackedLayout* body_;
    QPointer<AnchoredDropdownSurface> bulkMenu_;
    // The surface, header band and dot, painted again only when the size or the colours change.
    CachedPicturePainter surface_{4};
    bool restoringScroll_ = false;
    bool built_ = false;
};

} // namespace quillory
