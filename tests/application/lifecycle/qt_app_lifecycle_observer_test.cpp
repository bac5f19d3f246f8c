/*
 * Checks how Qt's application states are translated and when the observer reports a change, by
 * emitting the signals of the running QGuiApplication by hand. A qGuiApp must therefore exist, and
 * because it is shared, the last test hands its real state back.
 */
#include "application/services/lifecycle/qt_app_lifecycle_observer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(QtAppLifecycleObserverTest, MapsApplicationStates)
{
    struct Case {
        Qt::ApplicationState qtState;
        AppLifecycleState expected;
    };
    for (const Case& c : {Case{Qt::ApplicationActive, AppLifecycleState::resumed},
                          Case{Qt::ApplicationInactive, AppLifecycleState::inactive},
                          Case{Qt::ApplicationHidden, AppLifecycleState::hidden},
                          Case{Qt::ApplicationSuspended, AppLifecycleState::paused}}) {
        EXPECT_EQ(QtAppLifecycleObserver::stateFor(c.qtState), c.expected) << c.qtState;
    }
}

TEST(QtAppLifecycleObserverTest, ReportsStateChangesAndStaysDetachedAfterQuit)
{
    QtAppLifecycleObserver observer(*qGuiApp);
    QSignalSpy changed(&observer, &AppLifecycleObserver::stateChanged);

    // Hidden is sent twice but reported once: three emissions give two signals, since a repeated
    // state is not a change.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<AppLifecycleState>(), AppLifecycleState::hidden);
    EXPECT_EQ(changed.at(1).at(0).value<AppLifecycleState>(), AppLifecycleState::resumed);

    // aboutToQuit is a private signal; the meta-object system emits it as the application would.
    ASSERT_TRUE(QMetaObject::invokeMethod(qGuiApp, "aboutToQuit", Qt::DirectConnection));
    // Quitting has already added the third signal, detached. The count staying at 3 shows that
    // this later state is ignored and that detached is final.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).value<AppLifecycleState>(), AppLifecycleState::detached);
    EXPECT_EQ(observer.currentState(), AppLifecycleState::detached);

    // Back to how the other tests found the application.
    emit qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
}

} // namespace
} // namespace quillory
