#pragma once

#include <QColor>
#include <QWidget>

namespace quillory {

// The hue-saturation-value picker of the status colour screen: a square spectrum
// ("status-color-spectrum", saturation across, value down) above a hue slider
// ("status-color-hue-slider"). `colorChanged` fires with every movement; `changeEnded` when a
// tap lands or a drag ends or is cancelled, which is when the caller stores the colour. Both parts
// take focus and move by arrow keys, and read to screen readers as sliders with their values.
class StatusColorPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 14;
    static constexpr int hueSliderHeight = 24;

    explicit StatusColorPicker(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // Shows a colour without announcing it (the palette's colour after each change).
    void setColor(const QColor& color);
    // The spectrum is a square as wide as the picker.
    void setPickerWidth(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width + gap + hueSliderHeight; }
    QSize sizeHint() const override;

    // A colour chosen on the spectrum or the hue slider: shown and announced.
    void pick(const QColor& color);

signals:
    void colorChanged(const QColor& color);
    void changeEnded();

private:
    // Repaints both parts and tells screen readers their values.
    void showColor();

    QColor color_;
    QWidget* spectrum_;
    QWidget* hueSlider_;
};

} // namespace quillory
