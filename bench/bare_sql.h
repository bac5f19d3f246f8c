#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace quillory::bench {

// The floor of a read: `sql` prepared and stepped with the sqlite3 C API, its text parameters
// bound in order, every column of every row read as SQLite hands it out, nothing built. Answers
// the number of rows. A statement that does not prepare, or a step that fails (a busy file
// included), throws with SQLite's message: a floor that did not run must not pass for a fast one.
// `eachRow`, when given, is handed every row once its columns were read (what a twin keeps of it).
inline qint64 stepEveryColumn(sqlite3* handle, const QString& sql, const QStringList& textParameters = {},
                              const std::function<void(sqlite3_stmt*)>& eachRow = {})
{
    const auto failure = [handle](const char* step) {
        return std::runtime_error(std::string("the bare statement failed to ") + step + ": " + sqlite3_errmsg(handle));
    };
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
        throw failure("prepare");
    }
    for (int index = 0; index < textParameters.size(); ++index) {
        const QByteArray value = textParameters.at(index).toUtf8();
        sqlite3_bind_text(statement, index + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    qint64 rows = 0;
    const int columns = sqlite3_column_count(statement);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
            }
        }
        if (eachRow) {
            eachRow(statement);
        }
        ++rows;
    }
    if (stepped != SQLITE_DONE) {
        const std::runtime_error failed = failure("step");
        sqlite3_finalize(statement);
        throw failed;
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace quillory::bench
