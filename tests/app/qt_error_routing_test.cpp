/*
 * Checks how Qt's messages and uncaught exceptions end up as entries of the app's logger. Each
 * test hands a report to the routing functions directly, without installing a message handler, and
 * reads back what a recording sink attached to the same logger has collected. Entries reported on
 * the GUI thread can be read at once, while those from another thread need a turn of the event
 * loop first.
 */
#include "app/startup/qt_error_routing.h"

#include "core/utils/app_logger.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "support/recording_app_log_sink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace quillory {
namespace {

// Gives each test a logger of its own, opened and closed by blocking on its coroutines. The sink
// is attached by a member initializer, which runs before the constructor body, so it also records
// the line written by `initialize()`; `logged()` skips that first entry and relies on it being
// there.
class QtErrorRoutingTest : public ::testing::Test {
protected:
    QtErrorRoutingTest() { QCoro::waitFor(logger.initialize()); }
    ~QtErrorRoutingTest() override { QCoro::waitFor(logger.close()); }

    // The entries after the logger's own start-up line.
    std::vector<AppLogEntry> logged() const { return {entries->begin() + 1, entries->end()}; }

    AppLogger logger;
    // Must stay declared after `logger`, since members are initialized in declaration order and
    // this one attaches to it.
    std::shared_ptr<std::vector<AppLogEntry>> entries = testing::RecordingAppLogSink::attachTo(logger);
};

TEST_F(QtErrorRoutingTest, CriticalReportsAreLoggedWithTheirLibraryAndContextWhenThereIsOne)
{
    QMessageLogContext withContext("qwidget.cpp", 120, "void QWidget::show()", "qt.widgets");
    QtErrorRouting::logFrameworkMessage(logger, QtCriticalMsg, withContext, "Cannot show a destroyed widget");
    // Carries neither file, line, function nor category, so the entry falls back to the library
    // name `default` and leaves the `context` key out altogether.
    QMessageLogContext bare;
    QtErrorRouting::logFrameworkMessage(logger, QtFatalMsg, bare, "Out of memory");
    // Below critical, so it must leave no entry; the count of two below proves that it was
    // dropped.
    QtErrorRouting::logFrameworkMessage(logger, QtWarningMsg, withContext, "Only a warning");

    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "qt framework error");
    EXPECT_EQ(entries[0].category, "qt");
    EXPECT_EQ(entries[0].level, AppLogLevel::error);
    EXPECT_EQ(entries[0].error, "Cannot show a destroyed widget");
    EXPECT_EQ(entries[0].details.dump(),
              R"json({"library":"qt.widgets","context":"qwidget.cpp:120 (void QWidget::show())"})json");
    EXPECT_EQ(entries[1].details.dump(), R"({"library":"default"})");
}

TEST_F(QtErrorRoutingTest, ReportsFromOtherThreadsAreLoggedOnTheGuiThread)
{
    std::thread worker([this] {
        QMessageLogContext bare;
        QtErrorRouting::logFrameworkMessage(logger, QtCriticalMsg, bare, "from a worker");
    });
    // Joining guarantees that the report has been made, yet runs no events on this thread. The log
    // is therefore still empty here, and the entry appears only once `processEvents()` delivers
    // it.
    worker.join();
    EXPECT_TRUE(logged().empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged().front().error, "from a worker");
}

TEST_F(QtErrorRoutingTest, UnhandledErrorsKeepTheirText)
{
    // The two paths are told apart by message and category: this one logs under `qt`, the zone's
    // report under `app`, and both keep the exception's own text as the error.
    QtErrorRouting::logUnhandledPlatformError(logger, std::make_exception_ptr(AppStorageException("Disk full.")));
    UnhandledErrorZone::report(std::make_exception_ptr(std::runtime_error("boom")), logger);

    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "unhandled platform error");
    EXPECT_EQ(entries[0].category, "qt");
    EXPECT_EQ(entries[0].error, "Disk full.");
    EXPECT_EQ(entries[1].message, "unhandled zone error");
    EXPECT_EQ(entries[1].category, "app");
    EXPECT_EQ(entries[1].error, "boom");
}

} // namespace
} // namespace quillory
