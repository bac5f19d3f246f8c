/*
 * Runs a session program in a child process, follows it through the lines it prints, and looks
 * into the library file it leaves behind. The reading methods append what they take to one shared
 * buffer, and the toasts, the text at quit and the transcript's standard output come from that
 * buffer, so they know nothing of lines not read yet. The library helpers take a path and work
 * without the child.
 */
#include "app/typing_session_child.h"

#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/run_to_completion.h"

namespace quillory::testing {

TypingSessionChild::TypingSessionChild(const QString& mode, const QProcessEnvironment& environment)
    : process_(QStringLiteral(QUILLORY_TYPING_SESSION), {mode}, environment)
{
}

bool TypingSessionChild::readUntil(const QByteArray& line, int timeoutMs)
{
    // The timeout starts anew for each line, so a session that keeps printing can hold this loop
    // longer than timeoutMs in total.
    while (const std::optional<QByteArray> next = process_.nextLine(timeoutMs)) {
        lines_ += *next + '\n';
        if (*next == line) {
            return true;
        }
    }
    return false;
}

std::optional<QByteArray> TypingSessionChild::readUntilPrefix(const QByteArray& prefix, int timeoutMs)
{
    while (const std::optional<QByteArray> next = process_.nextLine(timeoutMs)) {
        lines_ += *next + '\n';
        if (next->startsWith(prefix)) {
            return next;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> TypingSessionChild::ask(const QByteArray& command, const QByteArray& answerPrefix)
{
    // A line with the prefix that was printed before the command but not read yet is taken as the
    // answer.
    process_.writeLine(command);
    return readUntilPrefix(answerPrefix);
}

void TypingSessionChild::readRest()
{
    // A second of silence ends the loop as the end of the output does.
    while (const std::optional<QByteArray> next = process_.nextLine(1000)) {
        lines_ += *next + '\n';
    }
}

std::string TypingSessionChild::transcript()
{
    return (lines_ + "--- standard error ---\n" + process_.standardError()).toStdString();
}

QStringList TypingSessionChild::toasts() const
{
    QStringList toasts;
    for (const QByteArray& line : lines_.split('\n')) {
        if (line.startsWith("toast: ")) {
            toasts << QString::fromUtf8(line.mid(7));
        }
    }
    return toasts;
}

QString TypingSessionChild::textAtQuit() const
{
    for (const QByteArray& line : lines_.split('\n')) {
        if (line.startsWith("quitting: ")) {
            return QString::fromUtf8(line.mid(10));
        }
    }
    return {};
}

namespace {

template <class T> T readLibrary(const QString& databasePath, std::function<T(SqliteConnection&)> read)
{
    AppDatabase database(databasePath, SystemClock::shared());
    T value = runToCompletion(database.read<T>(std::move(read)));
    // The close runs to its end before the value is returned, so a later look at the file does not
    // overlap with this one.
    runToCompletion(database.close());
    return value;
}

} // namespace

std::optional<StoredPrompt> lastStoredPrompt(const QString& databasePath)
{
    return readLibrary<std::optional<StoredPrompt>>(
        databasePath, [](SqliteConnection& connection) -> std::optional<StoredPrompt> {
            const auto rows = connection.query(
                QStringLiteral("SELECT conversation_id, draft_text FROM dialogs ORDER BY updated_at DESC LIMIT 1"), {});
            if (rows.empty()) {
                return std::nullopt;
            }
            return StoredPrompt{std::get<QString>(rows.front().at(0)), std::get<QString>(rows.front().at(1))};
        });
}

qint64 storedTaskCount(const QString& databasePath)
{
    return readLibrary<qint64>(databasePath, [](SqliteConnection& connection) {
        // COUNT(*) gives one row even for an empty table, so the optional is dereferenced without
        // a check.
        return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM conversations")));
    });
}

bool passesIntegrityCheck(const QString& databasePath)
{
    SqliteConnection connection(databasePath, SqliteConnection::OpenMode::ReadOnly);
    const std::optional<SqlValue> verdict = connection.queryScalar(QStringLiteral("PRAGMA integrity_check;"));
    // SQLite answers a sound file with the single row "ok" and a damaged one with descriptions of
    // the damage, so the first value decides.
    return verdict && *verdict == SqlValue(QStringLiteral("ok"));
}

} // namespace quillory::testing
