/*
 * Shows a main window, checks its title and closes it. Closing only queues the deletion, so the
 * deferred-delete events are sent by hand before the destroyed signal is counted.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(MainWindowTest, OpensTitledQuilloryAndClosesCleanly)
{
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy destroyed(window, &QObject::destroyed);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillory"));

    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed.count(), 1);
}

} // namespace
} // namespace quillory
