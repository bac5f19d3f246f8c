/*
 * Queues a click on a zero timer and runs a local event loop until it has been delivered.
 */
#include "support/event_loop_click.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace quillory::testing {

void clickFromEventLoop(QWidget* widget, QPoint at)
{
    const QPointer<QWidget> target(widget);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        // The widget may be deleted before the timer fires; the loop must quit all the same. The
        // point (0, 0) is null too and clicks the centre.
        if (target) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at.isNull() ? target->rect().center() : at);
        }
        loop.quit();
    });
    loop.exec();
}

} // namespace quillory::testing
