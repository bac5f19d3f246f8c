/*
 * Drives a metrics tracker that follows a composer, under a clock that moves only when a test
 * advances it. Short texts are measured on the GUI thread and announced on the next event loop
 * turn; long ones wait for a pause in typing and then go to a worker. Tests type into a composer,
 * advance the timers to start a measurement, and turn the event loop until the result arrives. The
 * measure function is replaced by one that counts its calls, notes its thread and can be held, so
 * a test can act while a measurement is running.
 */
#include "application/notepad/notepad_document_metrics_tracker.h"

#include "application/services/editor/composer_text_controller.h"
#include "application/workspace/workspace_work.h"
#include "support/manual_clock.h"
#include "support/manual_timer_factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace quillory {
namespace {

using testing::ManualClock;
using testing::ManualTimerFactory;

// What the worker saw: the measure function may capture nothing, so it reports through these.
std::atomic<int> measureCalls{0};
// Not cleared by later calls, so a single measurement on the wrong thread still shows at the end
// of a test.
std::atomic<bool> measuredOnGuiThread{false};
// While true, keeps the worker inside recordingMeasure. A test sets it before advancing the
// timers, or the measurement could finish first.
std::atomic<bool> holdWorker{false};
// Set in SetUp, before a test gives the tracker any text, and only read by the worker after that,
// so it needs no atomic.
QThread* guiThread = nullptr;

NotepadDocumentMetrics recordingMeasure(const EditedText& text)
{
    // Counted before the hold, so a test that sees the count rise knows the worker is inside and
    // waiting.
    ++measureCalls;
    if (QThread::currentThread() == guiThread) {
        measuredOnGuiThread = true;
    }
    while (holdWorker) {
        QThread::msleep(1);
    }
    return NotepadDocumentMetrics::fromText(text);
}

// Turns the event loop until the condition holds or the time runs out, and tells which. The limit
// is real time, unlike the manual clock, because the worker really runs. The condition is checked
// before the first turn, so one that already holds handles no events.
bool processUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class NotepadDocumentMetricsTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        measureCalls = 0;
        measuredOnGuiThread = false;
        holdWorker = false;
        guiThread = QThread::currentThread();
    }
    void TearDown() override
    {
        // Released before the wait: a test that stops at a failed ASSERT may leave the worker
        // held, and it would then never finish. The wait keeps the fixture's members alive for the
        // running work, for up to five seconds.
        holdWorker = false;
        processUntil([this] { return work.runningCount() == 0; });
    }

    // Types one character at the end, the caret after it.
    void type(const QString& character)
    {
        const QString text = composer.text() + character;
        composer.setValue({text, TextSelection::collapsed(int(text.size())), TextRange::empty()});
    }

    ManualClock clock;
    ManualTimerFactory timers{clock};
    WorkspaceWork work;
    ComposerTextController composer;
    // Declared last, so it is destroyed first, while the timers, the work and the composer still
    // exist.
    NotepadDocumentMetricsTracker tracker{timers, work, nullptr, &recordingMeasure};
};

// 39,999 units in 10,000 lines, and a last line "x" where the caret stands.
QString longText()
{
    QString text;
    // The first line has 3 units and the other 9,999 have 4 with their line break: 3 + 39,996 =
    // 39,999.
    for (int line = 0; line < 10'000; ++line) {
        text += line == 0 ? QStringLiteral("abc") : QStringLiteral("\nabc");
    }
    return text;
}

TEST_F(NotepadDocumentMetricsTrackerTest, ShortTextIsMeasuredOnceOnTheNextTurn)
{
    composer.setValue({QStringLiteral("ab"), TextSelection::collapsed(2), TextRange::empty()});
    tracker.setComposer(&composer);
    // A short text is measured inside setComposer, before any turn of the loop.
    EXPECT_EQ(tracker.metrics().textLength(), 2);
    QSignalSpy metrics(&tracker, &NotepadDocumentMetricsTracker::metricsChanged);
    QSignalSpy reported(&tracker, &NotepadDocumentMetricsTracker::caretPositionReported);

    // Three changes within one turn give one announcement. The second line is a tab and x; the tab
    // counts as one column, so the caret after both stands at column 3.
    type(QStringLiteral("\n"));
    type(QStringLiteral("\t"));
    type(QStringLiteral("x"));
    EXPECT_EQ(metrics.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(metrics.count(), 1);
    EXPECT_EQ(tracker.metrics().lineCount(), 2);
    EXPECT_EQ(tracker.caretPosition().text(), QStringLiteral("Line 2, Column 3"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last().at(0).value<NotepadCaretPosition>(), (NotepadCaretPosition{2, 3}));
    EXPECT_EQ(measureCalls, 0) << "short texts never go to the worker";

    // A selection move reports the caret at once, without measuring.
    composer.moveCaretTo(1);
    EXPECT_EQ(tracker.caretPosition(), (NotepadCaretPosition{1, 2}));
    EXPECT_EQ(metrics.count(), 1);
}

TEST_F(NotepadDocumentMetricsTrackerTest, LongTextIsMeasuredOffTheGuiThreadAfterAPauseInTyping)
{
    composer.setValue({longText(), TextSelection::collapsed(0), TextRange::empty()});
    tracker.setComposer(&composer);
    // The empty text's single line stands until the worker has measured.
    EXPECT_EQ(tracker.metrics().lineCount(), 1);
    timers.advance(NotepadDocumentMetricsTracker::kPauseMs);
    ASSERT_TRUE(processUntil([this] { return tracker.metrics().lineCount() == 10'000; }));
    EXPECT_EQ(measureCalls, 1);

    composer.moveCaretTo(int(composer.text().size()));
    type(QStringLiteral("x"));
    // y comes 40 ms after x. At 69 ms after y, which is 109 ms after x, nothing has been measured,
    // so the pause counts from the last keystroke. The next 1 ms ends it at 70.
    timers.advance(40);
    type(QStringLiteral("y"));
    timers.advance(69);
    EXPECT_EQ(measureCalls, 1) << "a keystroke within the pause starts it again";
    EXPECT_EQ(tracker.caretPosition(), (NotepadCaretPosition{10'000, 4})) << "the caret waits for the measurement";

    // The worker is held: the GUI thread keeps turning meanwhile and nothing changes yet.
    holdWorker = true;
    timers.advance(1);
    ASSERT_TRUE(processUntil([] { return measureCalls == 2; }));
    // A zero timer fires whenever the loop turns, so twenty ticks while the worker is held show
    // that the GUI thread is not waiting for it.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(0);
    processUntil([&turns] { return turns >= 20; });
    EXPECT_GE(turns, 20);
    EXPECT_EQ(tracker.metrics().textLength(), 39'999);
    holdWorker = false;
    ASSERT_TRUE(processUntil([this] { return tracker.metrics().textLength() == 40'001; }));
    EXPECT_FALSE(measuredOnGuiThread);
    // The last line is now "abcxy", five units, so the caret after it is at column 6.
    EXPECT_EQ(tracker.caretPosition().text(), QStringLiteral("Line 10000, Column 6"));
}

TEST_F(NotepadDocumentMetricsTrackerTest, LateResultsOfAnOlderTextAreDropped)
{
    composer.setValue({longText(), TextSelection::collapsed(0), TextRange::empty()});
    tracker.setComposer(&composer);
    timers.advance(NotepadDocumentMetricsTracker::kPauseMs);
    ASSERT_TRUE(processUntil([this] { return tracker.metrics().lineCount() == 10'000; }));
    QSignalSpy metrics(&tracker, &NotepadDocumentMetricsTracker::metricsChanged);

    // A keystroke while the worker measures the previous one: that result is not shown.
    holdWorker = true;
    type(QStringLiteral("x"));
    timers.advance(NotepadDocumentMetricsTracker::kPauseMs);
    ASSERT_TRUE(processUntil([] { return measureCalls == 2; }));
    // The manual clock stands still from here to the next advance, so y cannot start its own
    // measurement yet. What finishes during the wait is the outdated measurement of x alone.
    type(QStringLiteral("y"));
    holdWorker = false;
    ASSERT_TRUE(processUntil([this] { return work.runningCount() == 0; }));
    EXPECT_EQ(metrics.count(), 0);
    timers.advance(NotepadDocumentMetricsTracker::kPauseMs);
    ASSERT_TRUE(processUntil([this] { return tracker.metrics().textLength() == 40'001; }));

    // The whole text replaced by a short one while a long measurement runs: the short one is
    // measured on the next turn and the late long result is dropped.
    holdWorker = true;
    type(QStringLiteral("z"));
    timers.advance(NotepadDocumentMetricsTracker::kPauseMs);
    ASSERT_TRUE(processUntil([] { return measureCalls == 4; }));
    composer.setValue({QStringLiteral("short\ntext"), TextSelection::collapsed(0), TextRange::empty()});
    QCoreApplication::processEvents();
    EXPECT_EQ(tracker.metrics().lineCount(), 2);
    holdWorker = false;
    ASSERT_TRUE(processUntil([this] { return work.runningCount() == 0; }));
    // The held call had 40,002 units. The 2 lines and 5 + 1 + 4 = 10 units show that its result
    // did not replace the short text's.
    EXPECT_EQ(tracker.metrics().lineCount(), 2);
    EXPECT_EQ(tracker.metrics().textLength(), 10);
}

TEST_F(NotepadDocumentMetricsTrackerTest, AnotherComposerIsMeasuredAnewAndTheOldOneIsNoLongerFollowed)
{
    composer.setValue({QStringLiteral("one"), TextSelection::collapsed(3), TextRange::empty()});
    tracker.setComposer(&composer);
    ComposerTextController other;
    other.setValue({QStringLiteral("a\nb\nc"), TextSelection::collapsed(5), TextRange::empty()});
    QSignalSpy reported(&tracker, &NotepadDocumentMetricsTracker::caretPositionReported);
    tracker.setComposer(&other);
    EXPECT_EQ(tracker.metrics().lineCount(), 3);
    EXPECT_EQ(tracker.caretPosition(), (NotepadCaretPosition{3, 2}));
    EXPECT_TRUE(reported.isEmpty()) << "the caret of a new composer is reported after the turn";
    QCoreApplication::processEvents();
    ASSERT_EQ(reported.count(), 1);

    // The old composer's text now has 4 lines; the 3 of the new one must stand.
    type(QStringLiteral("\n\n\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(tracker.metrics().lineCount(), 3);
}

} // namespace
} // namespace quillory
