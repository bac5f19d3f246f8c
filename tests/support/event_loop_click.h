#pragma once

#include <QPoint>

class QWidget;

namespace quillory::testing {

// Clicks `widget` at `at` (its centre when none) from inside a running event loop, the way the
// window system's clicks arrive. QTest's clicks are handled in the test's own call instead, where
// what the click schedules (a page deleting itself as it closes, a queued resumption) runs in
// another order than it does for a user.
void clickFromEventLoop(QWidget* widget, QPoint at = {});

} // namespace quillory::testing
