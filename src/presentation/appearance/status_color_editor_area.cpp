/*
 * Places the picker and the inspector by hand, without a QLayout. heightForWidth() tells the
 * layout around it how high the area must be, and each resize runs arrange(), which sets the
 * geometry to match. Both go through pickerWidthFor() and sideBySide(), so a change to the split
 * or to the use of `gap` must reach both.
 */
#include "presentation/appearance/status_color_editor_area.h"

#include "presentation/appearance/status_color_picker.h"

#include <algorithm>

namespace quillory {

StatusColorEditorArea::StatusColorEditorArea(StatusColorPicker* picker, QWidget* inspector, QWidget* parent)
    : QWidget(parent)
    , picker_(picker)
    , inspector_(inspector)
{
    setObjectName(QStringLiteral("status-color-editor-area"));
    // Makes the area the owner of both widgets: Qt deletes them with it.
    picker_->setParent(this);
    inspector_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int StatusColorEditorArea::pickerWidthFor(int width)
{
    return std::max(0, std::min(width, maxPickerWidth));
}

int StatusColorEditorArea::heightForWidth(int width) const
{
    const int pickerWidth = pickerWidthFor(width);
    const int pickerHeight = picker_->heightForWidth(pickerWidth);
    if (sideBySide(width)) {
        // At 800 the picker takes 360 and the inspector 800 - 360 - 16 = 424.
        const int inspectorWidth = width - pickerWidth - gap;
        return std::max(pickerHeight, inspector_->hasHeightForWidth() ? inspector_->heightForWidth(inspectorWidth)
                                                                      : inspector_->sizeHint().height());
    }
    const int inspectorHeight =
        inspector_->hasHeightForWidth() ? inspector_->heightForWidth(width) : inspector_->sizeHint().height();
    // At 500 the picker is 360 wide and 398 high, so the inspector starts at 414.
    return pickerHeight + gap + inspectorHeight;
}

QSize StatusColorEditorArea::sizeHint() const
{
    const int width = std::max(this->width(), maxPickerWidth);
    return {width, heightForWidth(width)};
}

void StatusColorEditorArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void StatusColorEditorArea::arrange()
{
    const int pickerWidth = pickerWidthFor(width());
    picker_->setPickerWidth(pickerWidth);
    const int pickerHeight = picker_->heightForWidth(pickerWidth);
    if (sideBySide(width())) {
        picker_->move(0, 0);
        inspector_->setGeometry(pickerWidth + gap, 0, width() - pickerWidth - gap, std::max(pickerHeight, height()));
    } else {
        picker_->move(0, 0);
        inspector_->setGeometry(0, pickerHeight + gap, width(), std::max(0, height() - pickerHeight - gap));
    }
    // The size hint depends on the current width, so the layout must ask again.
    updateGeometry();
}

} // namespace quillory
