/*
 * Calls the platform dark when the application palette's window colour has a lightness below 128
 * of 255; 128 itself is light.
 */
#include "app/theme/current_platform_brightness.h"

#include <QGuiApplication>
#include <QPalette>

namespace quillory {

PlatformBrightness currentPlatformBrightness()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? PlatformBrightness::dark
                                                                                : PlatformBrightness::light;
}

} // namespace quillory
