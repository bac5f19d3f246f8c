#pragma once

#include "application/board/conversation_kanban_layout.h"
#include "application/board/conversation_kanban_project_option.h"
#include "core/conversation_status_filter.h"
#include "presentation/kanban/kanban_search_field.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QPushButton;
class QToolButton;

namespace quillory {

class ElidedLabel;
class FlowLayout;
class KanbanProjectPicker;
class KanbanStatusFilterPicker;

// The panel at the top of the board: the way back, the title and summary line, and the controls
// of what the board shows (columns, order, status filter, search, project). It keeps no state of
// its own: the board hands it every value and receives every change through its signals.
class KanbanToolbar final : public QWidget {
    Q_OBJECT

public:
    // Below this width inside the panel the title block stands above the controls.
    static constexpr int kWideMinWidth = 1180;
    // The panel's padding at its left and right, and the room between its blocks and controls.
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 12;
    // The Back and Clear search symbols.
    static constexpr int kSymbolSize = 18;
    // The Back button, title and summary take this width beside the controls, at most this above them.
    static constexpr int kTitleBlockWidth = 320;

    explicit KanbanToolbar(QWidget* parent = nullptr);

    struct Values {
        QString summaryText;
        QString query;
        ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
        ConversationKanbanGroupingMode groupingMode = ConversationKanbanGroupingMode::status;
        ConversationKanbanOrderMode orderMode = ConversationKanbanOrderMode::recentActivity;
        std::optional<QString> selectedProjectId;
        QString selectedProjectLabel;
        std::vector<ConversationKanbanProjectOption> projectOptions;
    };
    void setValues(const Values& values);

    // The width inside the panel of a toolbar this wide: what the switch and the search field go by.
    static int innerWidth(int width);
    // The search field's width at a width inside the panel.
    static int searchFieldWidth(int innerWidth);
    // "Recent activity", or the axis the sections are: "Priority" under status columns, "Status"
    // under priority columns.
    static QString orderModeLabel(ConversationKanbanOrderMode orderMode, ConversationKanbanGroupingMode groupingMode);

    KanbanSearchField* searchField() const { return searchField_; }
    KanbanStatusFilterPicker* statusFilterPicker() const { return statusFilter_; }
    KanbanProjectPicker* projectPicker() const { return projectPicker_; }
    bool isWideLayout() const;

signals:
    void backRequested();
    void projectSelected(const std::optional<QString>& projectId);
    void statusFilterChanged(const quillory::ConversationStatusFilter& filter);
    void groupingModeChanged(quillory::ConversationKanbanGroupingMode mode);
    void orderModeChanged(quillory::ConversationKanbanOrderMode mode);
    void queryChanged(const QString& text);
    void clearQueryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyWidth(int width);
    void refreshIcons();
    // The controls' width on one row (without the one left out, but with its spacing), and the
    // least the title block needs beside them.
    int controlsRowWidth(const QWidget* leftOut = nullptr) const;
    int titleBlockMinimumWidth() const;

    QBoxLayout* layout_;
    QWidget* titleBlock_;
    QToolButton* back_;
    ElidedLabel* title_;
    ElidedLabel* summary_;
    FlowLayout* controls_ = nullptr;
    QButtonGroup* grouping_;
    QButtonGroup* order_;
    QAbstractButton* orderSections_;
    KanbanStatusFilterPicker* statusFilter_;
    KanbanSearchField* searchField_;
    QWidget* searchControl_;
    KanbanProjectPicker* projectPicker_;
    QPushButton* clearSearch_;
};

} // namespace quillory
