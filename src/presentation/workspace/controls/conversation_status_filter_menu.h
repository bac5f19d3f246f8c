#pragma once

#include "core/conversation_status_filter.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QKeySequence;

namespace quillory {

class AnchoredDropdownSurface;

// The content of the status filter menu: the quick options as chips, then one row per status with
// a check box. It keeps its own selection, starting from the filter it opened with, and reports
// every change at once, so closing the menu in any way loses nothing. A row toggles its status
// and the menu stays open (the last selected status cannot be removed); a chip applies its option
// and asks to close, also when nothing changed.
class ConversationStatusFilterMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 220;
    static constexpr int kRowHeight = 36;

    explicit ConversationStatusFilterMenu(const ConversationStatusFilter& filter, QWidget* parent = nullptr);

    const ConversationStatusFilter& selection() const { return selection_; }
    // The menu's height, known before layout so that it can be placed: the chips' rows as the
    // wrap will lay them out, five status rows and the space above and below.
    int estimatedHeight() const;
    static int estimatedChipSectionHeight(const QFont& chipFont);
    // Opens a menu for `filter` on a surface under `anchor` (its right edge on the anchor's) that
    // `dismissShortcuts` close; a chip's request to close closes the surface.
    static AnchoredDropdownSurface* showUnder(QWidget* anchor, const ConversationStatusFilter& filter,
                                              const QString& surfaceKey, const QList<QKeySequence>& dismissShortcuts);
    void focusFirstOption();

signals:
    void filterChanged(const quillory::ConversationStatusFilter& filter);
    void closeRequested();

private:
    void updateFilter(const ConversationStatusFilter& filter);
    void refresh();

    ConversationStatusFilter selection_;
    std::vector<QAbstractButton*> chips_;
    std::vector<QAbstractButton*> rows_;
};

} // namespace quillory
