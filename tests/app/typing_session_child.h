#pragma once

#include "support/child_process.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::testing {

// Where the program keeps its library and preferences under a sandbox's XDG data directory, and
// the text it keeps outside the library under the configuration directory.
inline const QString kSandboxStorageRoot = QStringLiteral("data/Quillory/Quillory");
inline const QString kSandboxUnsavedFolder = QStringLiteral("config/Quillory/Quillory/unsaved");

// The program with a user at the keyboard (tests/helpers/typing_session) in a process of its own,
// and everything it has printed so far.
class TypingSessionChild {
public:
    TypingSessionChild(const QString& mode, const QProcessEnvironment& environment);

    ChildProcess& process() { return process_; }
    const QByteArray& lines() const { return lines_; }

    // Reads lines until one equals `line`; false when the session ends or stays silent first.
    bool readUntil(const QByteArray& line, int timeoutMs = ChildProcess::kWaitMilliseconds);
    // Reads lines until one starts with `prefix` and answers it; none as for readUntil.
    std::optional<QByteArray> readUntilPrefix(const QByteArray& prefix,
                                              int timeoutMs = ChildProcess::kWaitMilliseconds);
    // Sends a command and reads up to the line that starts with `answerPrefix`.
    std::optional<QByteArray> ask(const QByteArray& command, const QByteArray& answerPrefix);
    // After the session ended: whatever it still printed.
    void readRest();

    // Standard output and standard error so far, for failure messages.
    std::string transcript();

    // The toasts the session printed.
    QStringList toasts() const;
    // The composer's text as the session reported it when a signal's quit started.
    QString textAtQuit() const;

private:
    ChildProcess process_;
    QByteArray lines_;
};

struct StoredPrompt {
    QString conversationId;
    QString text;
};

// The prompt written last in the library file at `databasePath`, read on a connection of its own.
std::optional<StoredPrompt> lastStoredPrompt(const QString& databasePath);
// How many tasks (not deleted) the library file holds.
qint64 storedTaskCount(const QString& databasePath);
// Whether SQLite finds the file sound.
bool passesIntegrityCheck(const QString& databasePath);

} // namespace quillory::testing
