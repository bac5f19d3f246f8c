#pragma once

#include <QWidget>

namespace quillory {

class StatusColorPicker;

// The picker and the inspector of the status colour screen: side by side, top-aligned and of equal
// height from 760 px of width on (the inspector taking the rest), else the picker above the
// inspector. The picker is min(width, 360) px wide.
class StatusColorEditorArea final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 760;
    static constexpr int maxPickerWidth = 360;
    static constexpr int gap = 16;

    StatusColorEditorArea(StatusColorPicker* picker, QWidget* inspector, QWidget* parent = nullptr);

    bool isSideBySide() const { return sideBySide(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static bool sideBySide(int width) { return width >= sideBySideWidth; }
    static int pickerWidthFor(int width);
    void arrange();

    StatusColorPicker* picker_;
    QWidget* inspector_;
};

} // namespace quillory
