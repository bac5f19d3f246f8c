#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quillory {

// Replaces one file whole on a thread of its own, through AtomicFileWriter, so that its owner
// never waits for the disk (a write syncs the file and its folder). Writes run one at a time, in
// order; content handed over while a write runs replaces content not yet written, so the latest
// wins and a burst of changes costs one or two writes. Once waitForWrites() returns, everything
// handed over before is on disk or has failed; the destructor waits so, and nothing handed over is
// lost when the owner goes at quit.
//
// A failure goes to `onFailure` with its message on the thread that made the writer: from that
// thread's event loop, or within waitForWrites() (and so within the destructor) when that comes
// first. Failures in a row are reported once, until a write succeeds again.
class BackgroundFileWriter {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    BackgroundFileWriter(QString filePath, FailureHandler onFailure);
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    const QString& filePath() const { return filePath_; }

    void write(QByteArray content);
    void waitForWrites();

private:
    void run();
    // On the owner's thread: hands the failures gathered so far to onFailure.
    void reportFailures();

    const QString filePath_;
    const FailureHandler onFailure_;
    // Lives on the owner's thread; failures are reported through its event queue.
    QObject ownerThread_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QByteArray> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<QString> failures_;
    // The writer thread's: whether its last write failed.
    bool lastFailed_ = false;
    std::thread thread_;
};

} // namespace quillory
