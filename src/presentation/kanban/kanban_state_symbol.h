#pragma once

#include "presentation/widgets/symbol_button.h"

#include <QWidget>

namespace quillory {

// The symbol above an empty state's text (the board of an empty library, an empty column), drawn
// in the theme's hint colour at a fixed size. A picture: it takes no focus and no clicks.
class KanbanStateSymbol final : public QWidget {
    Q_OBJECT

public:
    KanbanStateSymbol(SymbolButton::SymbolPainter symbol, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolButton::SymbolPainter symbol_;
};

} // namespace quillory
