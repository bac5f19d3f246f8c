#pragma once

#include <QColor>
#include <QWidget>

namespace quillory {

// The program's logo drawn in code, a rounded tile of edge `size` with a prompt chevron and cursor
// on a glossy panel, coloured by the theme's accent glow.
class QuilloryHeaderIcon final : public QWidget {
    Q_OBJECT

public:
    explicit QuilloryHeaderIcon(qreal size, QWidget* parent = nullptr);

    qreal iconSize() const { return size_; }
    // The theme's accent glow: gradient start and end, and the glow (shadow) colour.
    void setAccentGlow(const QColor& start, const QColor& end, const QColor& glow);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShadow();

    qreal size_;
    QColor glowStart_ = QColor::fromRgba(0xFF8BAEFFu);
    QColor glowEnd_ = QColor::fromRgba(0xFF5E82D8u);
    QColor glow_ = QColor::fromRgba(0x208BAEFFu);
};

} // namespace quillory
