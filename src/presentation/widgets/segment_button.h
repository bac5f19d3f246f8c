#pragma once

#include <QPushButton>

namespace quillory {

struct AppThemeData;

// One segment of a single-choice segmented button (the drawer's choices, the account page's "Log
// in" and "Register"). It paints itself from the theme shown at the time, so its text stays
// readable when the theme changes under it. The chosen segment is filled with the theme's strong
// selection surface inside a primary outline, its text in the primary colour; the others lie on
// the surface with the resting outline. The first and last segments round their outer corners.
class SegmentButton final : public QPushButton {
    Q_OBJECT

public:
    enum class Position { first, middle, last, only };

    // How a segment is painted in a state: its texts keep 4.5:1 against its fill.
    struct Look {
        QColor fill;
        QColor text;
        QColor outline;
    };
    static Look lookOf(const AppThemeData& theme, bool chosen, bool hovered);

    // `padding` is the room on either side of the label.
    SegmentButton(const QString& label, Position position, int padding, QWidget* parent);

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
