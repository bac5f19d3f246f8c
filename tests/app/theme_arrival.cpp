#include "theme_arrival.h"

#include "presentation/appearance/app_appearance.h"

#include <QCoreApplication>
#include <QTest>

namespace quillory::testing {

bool waitForThemeArrival(const QWidget* view, int timeoutMs)
{
    const AppAppearance* appearance = AppAppearance::find(view);
    if (appearance == nullptr) {
        return false;
    }
    if (!QTest::qWaitFor([appearance] { return appearance->theme() == appearance->targetTheme(); }, timeoutMs)) {
        return false;
    }
    // Views that rebuild parts of themselves in the new colours lay them out and show them from
    // posted events, each pass of which can post the next (a layout asking its parent's); a few
    // passes deliver them all.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace quillory::testing
