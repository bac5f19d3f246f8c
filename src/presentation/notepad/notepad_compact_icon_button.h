#pragma once

#include <QAbstractButton>

#include <functional>

namespace quillory {

// A square icon button of notepad's chrome, exactly `size` wide and high, drawing its symbol at
// `iconSize` in the theme's muted colour: tinted while hovered, and while selected on a light
// primary tint with the symbol in the primary colour. Its tooltip is also what screen readers call
// it. Without an action (disabled) it is drawn faded.
class NotepadCompactIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    using Symbol = std::function<void(QPainter& painter, const QRectF& box, const QColor& color)>;

    NotepadCompactIconButton(const QString& objectName, const QString& tooltip, Symbol symbol, int size, int iconSize,
                             QWidget* parent = nullptr);

    void setSymbol(Symbol symbol);
    // The tooltip and the accessible name.
    void setDescription(const QString& description);
    // A checkable button is also checked while selected.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Square corners, for buttons that sit flush in a bar.
    void setSquareCorners(bool square);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Symbol symbol_;
    int size_;
    int iconSize_;
    bool selected_ = false;
    bool square_ = false;
    bool hovered_ = false;
};

} // namespace quillory
