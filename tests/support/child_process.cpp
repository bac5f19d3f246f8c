/*
 * Drives one QProcess for a test through calls that block up to a time limit, so the test needs no
 * event loop of its own. The process is started in the constructor, and its environment is
 * prepared beforehand by a static method. Waiting for a marked line is built on reading single
 * lines, and both draw on the same output, so a line read by one is gone for the other.
 */
#include "support/child_process.h"

#include <QDeadlineTimer>
#include <QDir>

#include <csignal>
#include <sys/types.h>

namespace quillory::testing {

QProcessEnvironment ChildProcess::sandboxEnvironment(const QString& sandbox)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QDir root(sandbox);
    const struct {
        const char* variable;
        const char* folder;
    } places[] = {
        {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"TMPDIR", "tmp"}};
    environment.insert(QStringLiteral("HOME"), root.absolutePath());
    for (const auto& place : places) {
        // mkpath creates missing parents too, so the sandbox folder need not exist yet.
        root.mkpath(QString::fromLatin1(place.folder));
        environment.insert(QString::fromLatin1(place.variable),
                           root.absoluteFilePath(QString::fromLatin1(place.folder)));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

ChildProcess::ChildProcess(QString program, QStringList arguments, QProcessEnvironment environment)
{
    process_.setProgram(std::move(program));
    process_.setArguments(std::move(arguments));
    process_.setProcessEnvironment(std::move(environment));
    process_.start();
}

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        killHard();
    }
}

bool ChildProcess::waitForStarted()
{
    return process_.state() == QProcess::Running || process_.waitForStarted(kWaitMilliseconds);
}

qint64 ChildProcess::processId() const
{
    return process_.processId();
}

bool ChildProcess::isRunning() const
{
    // A child still starting counts as running, so the destructor kills that one too.
    return process_.state() != QProcess::NotRunning;
}

std::optional<QByteArray> ChildProcess::nextLine(int timeoutMs)
{
    // One deadline covers all rounds of the loop, so output trickling in without a line break
    // cannot stretch the wait. A complete line already buffered is returned even when the child
    // has ended.
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        if (!isRunning() || deadline.hasExpired()) {
            return std::nullopt;
        }
        process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    QByteArray line = process_.readLine();
    if (line.endsWith('\n')) {
        line.chop(1);
    }
    return line;
}

std::optional<QByteArray> ChildProcess::waitForLineStartingWith(const QByteArray& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Each read gets what is left of the whole limit: of 1000 ms, a line that took 400 leaves
        // 600. Lines without the prefix are dropped.
        std::optional<QByteArray> line = nextLine(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
        if (!line || line->startsWith(prefix)) {
            return line;
        }
    }
}

void ChildProcess::writeLine(const QByteArray& line)
{
    process_.write(line + '\n');
    process_.waitForBytesWritten(kWaitMilliseconds);
}

void ChildProcess::closeInput()
{
    process_.closeWriteChannel();
}

void ChildProcess::sendSignal(int signalNumber)
{
    // An ended process has the id 0, and kill with 0 would signal the test's own process group.
    if (isRunning()) {
        ::kill(static_cast<pid_t>(process_.processId()), signalNumber);
    }
}

void ChildProcess::killHard()
{
    process_.kill();
    process_.waitForFinished(kWaitMilliseconds);
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    return !isRunning() || process_.waitForFinished(timeoutMs);
}

QByteArray ChildProcess::standardError()
{
    // Reading empties the process's buffer, so the output is gathered here for later calls to
    // answer in full.
    standardError_ += process_.readAllStandardError();
    return standardError_;
}

} // namespace quillory::testing
