#pragma once

#include "application/notepad/notepad_task_bar_rows.h"
#include "domain/models/conversation_list_order_record.h"

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

namespace quillory {

class WorkspaceQuickSearchService;

// Paints the rows of notepad's left task bar: a project's header tinted with its group colour
// (label, task count, chevron), a task (status dot; its title, a pinned task's pin and, when the
// sidebar shows priority badges, its priority; below them the time of its last activity, its
// conflict-copy label and its open prompts), the snippet hits under "Snippets" with "<n> found",
// and the search's state line (muted, or in the error colour). Titles and project labels draw
// find-in-view's matches. Colours come from the theme of the view, muted texts kept readable on
// what they stand on.
class NotepadTaskListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kGroupHeight = 30;
    static constexpr int kTaskHeight = 42;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kSnippetHeight = 52;
    static constexpr int kStateHeight = 32;
    static constexpr int kMaxGroupLabelWidth = 165;
    // What a task row's first line keeps beside its title: the dot and the padding; a pin, and a
    // priority with its gap, besides when shown.
    static constexpr int kTaskReservedWidth = 34;
    static constexpr int kPinSize = 12;
    static constexpr int kPriorityGap = 4;

    // Where the parts of a task row lie, in the view's coordinates.
    struct TaskLayout {
        // The title's room, and the part of it the title takes.
        QRect titleRoom;
        QRect title;
        bool titleElided = false;
        // Empty when not shown.
        QRect pin;
        QRect priority;
        QRect subtitle;
    };

    // What the view shows beyond the rows themselves.
    struct Look {
        const WorkspaceQuickSearchService* quickSearch = nullptr;
        bool showPriority = false;
        // The row whose pin is under the pointer (-1: none), and the task being dragged from the list.
        int hoveredPinRow = -1;
        QString dragSourceId;
    };

    explicit NotepadTaskListDelegate(QObject* parent = nullptr);

    void setLook(const Look& look) { look_ = look; }
    const Look& look() const { return look_; }

    static int heightOf(NotepadTaskBarRow::Kind kind);
    static QFont titleFont(const QFont& base, bool selected);
    static TaskLayout taskLayout(const QRect& rowRect, const ConversationListOrderRecord& record, const QFont& base,
                                 bool selected, bool showPriority);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The subtitle of a task row: "<relative time>  ·  <conflict copy>  ·  <n> open", the parts
    // that apply.
    static QString subtitleOf(const ConversationListOrderRecord& record, qint64 nowMs);

private:
    Look look_;
};

} // namespace quillory
