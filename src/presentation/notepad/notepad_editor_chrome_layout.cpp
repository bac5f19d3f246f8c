#include "presentation/notepad/notepad_editor_chrome_layout.h"

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

constexpr double kWideGutterFrom = 240;
constexpr int kWideGutter = 52;
constexpr int kNarrowGutter = 40;
constexpr double kMinimapFrom = 300;
constexpr double kMinimapShare = 0.11;
constexpr double kMinimapMinimum = 48;
constexpr double kMinimapMaximum = 90;

} // namespace

NotepadEditorChromeLayout NotepadEditorChromeLayout::forBlockWidth(double width)
{
    NotepadEditorChromeLayout layout;
    // A width that is not a number keeps the wide gutter and shows no minimap.
    layout.gutterWidth = std::isnan(width) || width >= kWideGutterFrom ? kWideGutter : kNarrowGutter;
    if (!std::isnan(width) && width >= kMinimapFrom) {
        layout.minimapWidth =
            static_cast<int>(std::lround(std::clamp(width * kMinimapShare, kMinimapMinimum, kMinimapMaximum)));
    }
    return layout;
}

} // namespace quillory
