/*
 * Feeds a progress controller from a worker thread and counts its change signals, then reports
 * once more after the run has finished.
 */
#include "application/services/backup/backup_progress_controller.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Operation = BackupProgress::Operation;

TEST(BackupProgressControllerTest, ReportsFromAWorkerOncePerPercentAndDropsLateReports)
{
    BackupProgressController controller;
    int changes = 0;
    QObject::connect(&controller, &BackupProgressController::changed, [&changes] { ++changes; });

    controller.start(Operation::importing);
    const BackupProgressCallback report = controller.reporterFor(Operation::importing);
    QThread* worker = QThread::create([report] {
        for (qint64 done = 0; done <= 1000; ++done) {
            report(done, 1000);
        }
    });
    worker->start();
    worker->wait();
    delete worker;
    // The thread has ended, but its reports reach the controller as queued events, delivered here.
    QCoreApplication::processEvents();

    EXPECT_EQ(controller.value(), (BackupProgress{Operation::importing, 1000, 1000}));
    // One change for the start, then one per whole percent.
    EXPECT_EQ(changes, 1 + 101);

    controller.finish();
    // The callback outlives the run, and using it must not bring the progress back.
    report(500, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.value(), BackupProgress());
    EXPECT_FALSE(controller.value().isRunning());
}

} // namespace
} // namespace quillory
