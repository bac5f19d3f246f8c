#pragma once

#include "presentation/widgets/symbol_button.h"

namespace quillory {

// One button of the sidebar's quick-action row: a painted symbol on a rounded surface, with the
// tooltip (also its accessible name) saying what it does and, for a toggle, whether it is on.
// Selected buttons stand out on the theme's selection surface; a filter that narrows the list
// uses the active-filter colours instead.
class SidebarQuickActionButton final : public SymbolButton {
    Q_OBJECT

public:
    explicit SidebarQuickActionButton(SymbolPainter symbol, QWidget* parent = nullptr);

    // Tooltip and accessible name at once.
    void setDescription(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillory
