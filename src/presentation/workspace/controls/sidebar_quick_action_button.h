#pragma once

#include <QAbstractButton>

#include <functional>

namespace quillory {

// One button of the sidebar's quick-action row: a painted symbol on a rounded surface, with the
// tooltip (also its accessible name) saying what it does and, for a toggle, whether it is on.
// Selected buttons stand out on the theme's selection surface; a filter that narrows the list
// uses the active-filter colours instead.
class SidebarQuickActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    // Draws the symbol into the box in the given colour.
    using SymbolPainter = std::function<void(QPainter& painter, const QRectF& box, const QColor& color)>;

    explicit SidebarQuickActionButton(SymbolPainter symbol, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setUsesActiveFilterColors(bool uses);
    void setSymbol(SymbolPainter symbol);
    // Tooltip and accessible name at once.
    void setDescription(const QString& text);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolPainter symbol_;
    bool selected_ = false;
    bool activeFilter_ = false;
    bool hovered_ = false;
};

} // namespace quillory
