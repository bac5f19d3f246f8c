#pragma once

#include "presentation/widgets/symbol_button.h"

namespace quillory {

// The face of a board toolbar button that opens a menu: a leading symbol, the label (cut short
// when narrow) and an arrow that points up while the menu is open, drawn in the selection colours
// (or the active-filter colours) while selected.
class KanbanToolbarMenuButton final : public SymbolButton {
    Q_OBJECT

public:
    explicit KanbanToolbarMenuButton(SymbolPainter symbol, QWidget* parent = nullptr);

    void setMenuOpen(bool open);
    bool isMenuOpen() const { return menuOpen_; }
    QSize sizeHint() const override;
    // The label as drawn at the current width: the whole text, or its start and an ellipsis.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF labelBox() const;

    bool menuOpen_ = false;
};

} // namespace quillory
