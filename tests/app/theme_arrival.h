#pragma once

class QWidget;

namespace quillory::testing {

// Runs the event loop until the theme the view's window is heading for is the one it shows (a
// change of theme blends over a fraction of a second). A test waits for this before it pictures
// a view in the new theme: a fixed wait can end mid-blend on a loaded machine. By its return the
// views rebuilt for the theme are laid out. False when the theme has not arrived within
// `timeoutMs`, or the view has no appearance.
bool waitForThemeArrival(const QWidget* view, int timeoutMs = 3000);

} // namespace quillory::testing
