#pragma once

#include <QPushButton>

namespace quillory {

// One segment of a drawer's segmented choice. It paints itself from the theme shown at the time,
// so its text stays readable when the theme changes under an open drawer. The first and last
// segments round their outer corners.
class DrawerSegmentButton final : public QPushButton {
    Q_OBJECT

public:
    enum class Position { first, middle, last, only };

    DrawerSegmentButton(const QString& label, Position position, int padding, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The text colour for the current state and theme.
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Position position_;
    int padding_;
};

} // namespace quillory
