#include "app/startup/quit_signal_watcher.h"

#include "app/app_window.h"
#include "core/utils/app_logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillory {
namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};

// [0] is written by the handler, [1] read by the event loop; -1 while no watcher exists.
int quitPipe[2] = {-1, -1};

extern "C" void writeSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing else is safe here; a full pipe already holds a quit request.
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[0], &byte, 1);
    errno = savedErrno;
}

void setDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

void restoreDefaults()
{
    for (const int signalNumber : kWatchedSignals) {
        setDisposition(signalNumber, SIG_DFL);
    }
}

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QString::number(signalNumber);
    }
}

} // namespace

QuitSignalWatcher::QuitSignalWatcher(AppLogger& logger, std::function<AppWindow*()> window, QObject* parent)
    : QObject(parent)
    , logger_(logger)
    , window_(std::move(window))
{
    if (quitPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitPipe) != 0) {
        return;
    }
    ::fcntl(quitPipe[0], F_SETFL, ::fcntl(quitPipe[0], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignalWatcher::takeSignal);
    for (const int signalNumber : kWatchedSignals) {
        setDisposition(signalNumber, writeSignalToPipe);
    }
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (notifier_ == nullptr) {
        return;
    }
    restoreDefaults();
    delete notifier_;
    ::close(quitPipe[0]);
    ::close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}

void QuitSignalWatcher::takeSignal()
{
    unsigned char byte = 0;
    if (::read(quitPipe[1], &byte, 1) != 1) {
        return;
    }
    // From here on a signal ends the process at once: a quit that hangs can still be stopped.
    restoreDefaults();
    notifier_->setEnabled(false);
    const int signalNumber = byte;
    LogDetails details = LogDetails::object();
    details["signal"] = signalName(signalNumber).toStdString();
    logger_.info(QStringLiteral("quit requested by a signal"), QStringLiteral("app"), details);
    emit quitStarted(signalNumber);
    if (AppWindow* window = window_ ? window_() : nullptr; window != nullptr && window->isVisible()) {
        window->closeUnattended();
    }
    // Closing the last window quits too; this covers a window not yet made or already hidden.
    QCoreApplication::quit();
}

} // namespace quillory
