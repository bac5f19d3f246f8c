#pragma once

#include <QAbstractButton>

#include <functional>

namespace quillory {

// The face of a board toolbar button that opens a menu: a leading symbol, the label (cut short
// when narrow) and an arrow that points up while the menu is open, on a bordered surface that is
// drawn in the accent colours while highlighted.
class KanbanToolbarMenuButton final : public QAbstractButton {
    Q_OBJECT

public:
    using SymbolPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    explicit KanbanToolbarMenuButton(SymbolPainter symbol, QWidget* parent = nullptr);

    void setSymbol(SymbolPainter symbol);
    void setMenuOpen(bool open);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SymbolPainter symbol_;
    bool menuOpen_ = false;
    bool highlighted_ = false;
    bool hovered_ = false;
};

} // namespace quillory
