#pragma once

#include "presentation/workspace/composer/snippet_library_card_layout.h"

#include <QStyledItemDelegate>

namespace quillory {

// Paints the snippet library's cards (title, edit, preview, uses, "Included in new tasks",
// "Insert", "Insert & close", and the delete button while the pointer is over the card) and
// turns clicks on them into requests. Each card is as tall as its texts need at the list's
// width.
class SnippetLibraryCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using Part = SnippetLibraryCardLayout::Part;

    explicit SnippetLibraryCardDelegate(QObject* parent = nullptr);

    static SnippetLibraryCardLayout layoutFor(const QModelIndex& index, int width, const QFont& font);
    // The part's rectangle in the coordinates the item's rectangle is given in.
    static QRect partRect(const QModelIndex& index, const QRect& itemRect, const QFont& font, Part part);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void partClicked(const QString& snippetId, SnippetLibraryCardDelegate::Part part);

private:
    // The part under the event's position, if any.
    static std::optional<Part> partUnder(const QPoint& position, const QStyleOptionViewItem& option,
                                         const QModelIndex& index);
};

} // namespace quillory
