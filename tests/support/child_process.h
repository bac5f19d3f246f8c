#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::testing {

// A program a test starts in a process of its own: the program itself or a small helper under
// tests/helpers. It runs in a sandbox (HOME, the XDG folders and TMPDIR below a folder the test
// chooses, widgets offscreen), so it never reaches the user's files. The test reads its standard
// output line by line to learn how far it came, then signals or kills it at that moment and waits
// for it to end. A child still running when the object goes is killed.
class ChildProcess {
public:
    // Generous: a sanitizer build of a child starts slowly on a busy machine.
    static constexpr int kWaitMilliseconds = 30000;

    // The caller's environment with HOME, XDG_DATA_HOME (sandbox/data), XDG_CONFIG_HOME
    // (sandbox/config), XDG_CACHE_HOME (sandbox/cache) and TMPDIR (sandbox/tmp) inside `sandbox`,
    // and the offscreen platform. The folders are created.
    static QProcessEnvironment sandboxEnvironment(const QString& sandbox);

    ChildProcess(QString program, QStringList arguments, QProcessEnvironment environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool waitForStarted();
    qint64 processId() const;
    bool isRunning() const;

    // The next line the child writes to its standard output (without the line break), or none
    // when it ends or stays silent for `timeoutMs`.
    std::optional<QByteArray> nextLine(int timeoutMs = kWaitMilliseconds);
    // Reads lines until one starts with `prefix` and answers it; none as for nextLine.
    std::optional<QByteArray> waitForLineStartingWith(const QByteArray& prefix, int timeoutMs = kWaitMilliseconds);

    // Writes `line` and a line break to the child's standard input, for a helper that takes commands.
    void writeLine(const QByteArray& line);
    // Ends the child's standard input: a helper reading commands sees its end.
    void closeInput();

    // Sends a signal (SIGTERM, SIGINT...) and returns at once.
    void sendSignal(int signalNumber);
    // SIGKILL, then waits until the process is gone: no destructor, no handler runs in the child.
    void killHard();
    // Waits for the child to end by itself; false when it is still running after `timeoutMs`.
    bool waitForExit(int timeoutMs = kWaitMilliseconds);

    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    int exitCode() const { return process_.exitCode(); }
    // Everything the child wrote to its standard error so far: for failure messages.
    QByteArray standardError();

private:
    QProcess process_;
    QByteArray standardError_;
};

} // namespace quillory::testing
