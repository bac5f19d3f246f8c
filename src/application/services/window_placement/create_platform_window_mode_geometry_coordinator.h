#pragma once

#include "application/services/window_placement/window_mode_geometry_coordinator.h"

#include <memory>

class QWindow;

namespace quillory {

class PreferenceStore;
class TimerFactory;

// The coordinator of the program's window: the Qt window host over `window`, placements in the
// preference store, saves 250 ms after the last move or resize.
std::unique_ptr<WindowModeGeometryCoordinator>
createPlatformWindowModeGeometryCoordinator(QWindow* window, PreferenceStore& preferences, TimerFactory& timers);

} // namespace quillory
