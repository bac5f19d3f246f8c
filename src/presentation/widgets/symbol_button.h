#pragma once

#include <QAbstractButton>

#include <functional>

namespace quillory {

// A button drawn as a painted symbol on a rounded, bordered surface: plain, tinted while hovered,
// on the theme's selection surface while selected, or in the active-filter colours while it shows
// a filter that narrows a list. The sidebar's quick actions and the board toolbar's menu buttons
// are drawn this way.
class SymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    // Draws the symbol into the box in the given colour.
    using SymbolPainter = std::function<void(QPainter& painter, const QRectF& box, const QColor& color)>;

    void setSymbol(SymbolPainter symbol);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // While selected, the active-filter colours instead of the selection colours.
    void setUsesActiveFilterColors(bool uses);

protected:
    explicit SymbolButton(SymbolPainter symbol, QWidget* parent = nullptr);

    // Paints the surface of the current state and answers the colour of what stands on it.
    QColor paintSurface(QPainter& painter) const;
    void paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) const;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SymbolPainter symbol_;
    bool selected_ = false;
    bool activeFilter_ = false;
    bool hovered_ = false;
};

} // namespace quillory
