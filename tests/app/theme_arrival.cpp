#include "theme_arrival.h"

#include "presentation/appearance/app_appearance.h"

#include <QTest>

namespace quillory::testing {

bool waitForThemeArrival(const QWidget* view, int timeoutMs)
{
    const AppAppearance* appearance = AppAppearance::find(view);
    if (appearance == nullptr) {
        return false;
    }
    return QTest::qWaitFor([appearance] { return appearance->theme() == appearance->targetTheme(); }, timeoutMs);
}

} // namespace quillory::testing
