#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quillory {

class AppLogger;
class AppWindow;

// Turns SIGTERM (a session logging out, `kill`) and SIGINT (Ctrl+C in a terminal) into the same
// orderly quit as closing the window: the window closes, the application quits with it and every
// scope writes what it holds (the view state, the typing of the last 400 ms) on the way out.
// Nobody is there to answer a question, so the window closes unattended: whatever a question would
// have settled is settled the safe way (a library without its file is written back).
// Before the window exists, the event loop just ends.
//
// A signal handler may do next to nothing, so it only writes the signal's number into a pipe;
// the event loop reads it through a socket notifier and does the work. A second signal while the
// quit runs ends the process at once, as it would have without this watcher.
// One watcher per process; the signals go back to their default when it goes.
class QuitSignalWatcher final : public QObject {
    Q_OBJECT

public:
    // `window` names the window that a signal closes, or none before start-up has made it.
    QuitSignalWatcher(AppLogger& logger, std::function<AppWindow*()> window, QObject* parent = nullptr);
    ~QuitSignalWatcher() override;
    QuitSignalWatcher(const QuitSignalWatcher&) = delete;
    QuitSignalWatcher& operator=(const QuitSignalWatcher&) = delete;

    // False when the pipe could not be made: the signals then keep their default.
    bool isWatching() const { return notifier_ != nullptr; }

signals:
    // A signal arrived and the quit has been started.
    void quitStarted(int signalNumber);

private:
    void takeSignal();

    AppLogger& logger_;
    std::function<AppWindow*()> window_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace quillory
