#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QStyledItemDelegate>

namespace quillory {

// Paints the rows of notepad's left task bar: a project's header tinted with its group colour
// (label, task count, chevron), a task (status dot, title, and below it the time of its last
// activity, its conflict-copy label and its open prompts), the snippet hits under "Snippets" with
// "<n> found", and the search's state line (muted, or in the error colour). Colours come from the
// theme of the view.
class NotepadTaskListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kGroupHeight = 30;
    static constexpr int kTaskHeight = 42;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kSnippetHeight = 52;
    static constexpr int kStateHeight = 32;

    explicit NotepadTaskListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The subtitle of a task row: "<relative time>  ·  <conflict copy>  ·  <n> open", the parts
    // that apply.
    static QString subtitleOf(const ConversationListOrderRecord& record, qint64 nowMs);
};

} // namespace quillory
