/*
 * Compares the quick ways of reading a column with the slower one through SqlValue and
 * ColumnCodec, which serves as the reference. Small wrappers turn a value, a NULL or an exception
 * into one comparable outcome, so that both paths must also fail on the same inputs. The later
 * tests look at the text pool alone: equal texts must share one string buffer across rows, and
 * different ones must not be mixed up.
 */
#include "domain/records/local_sync_types.h"
#include "infrastructure/database/sqlite/result_row_reader.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace quillory {
namespace {

// A typed read straight from SQLite's buffers must answer what the codec answers for the same
// value, also where the stored class is not the field's: a mismatch there would only show on
// libraries written by older versions or by hand.
template <typename T> struct ReadOutcome {
    // Empty both for NULL and for a failed read; the flag below tells the two apart.
    std::optional<T> value;
    bool failed = false;
    bool operator==(const ReadOutcome&) const = default;
};

// Needs a statement standing on a row. Only the fact that an exception was thrown is kept, so the
// paths may differ in its type and message.
template <typename T> ReadOutcome<T> fastRead(const SqliteStatement& statement)
{
    try {
        return {statement.read<T>(0), false};
    } catch (const std::exception&) {
        return {std::nullopt, true};
    }
}

// The pool belongs to the caller and outlives the call, so a second read of the same text can be
// answered from it.
ReadOutcome<QString> recurringRead(const SqliteStatement& statement, RecurringTextPool& pool)
{
    try {
        return {ResultRowReader(statement).optionalRecurringText(0, pool), false};
    } catch (const std::exception&) {
        return {std::nullopt, true};
    }
}

// The caller passes one decoder for all reads, so anything left over from an earlier text would
// show up as a mismatch.
ReadOutcome<QString> blockRead(const SqliteStatement& statement, BlockTextDecoder& decoder)
{
    try {
        return {ResultRowReader(statement).optionalText(0, decoder), false};
    } catch (const std::exception&) {
        return {std::nullopt, true};
    }
}

// NULL is answered before the codec is asked, so it counts as an empty value and not as a failure.
template <typename T> ReadOutcome<T> codecRead(const SqliteStatement& statement)
{
    try {
        const SqlValue raw = statement.column(0);
        return {isNull(raw) ? std::nullopt : std::optional<T>(ColumnCodec<T>::fromSql(raw)), false};
    } catch (const std::exception&) {
        return {std::nullopt, true};
    }
}

TEST(SqliteStatementReadTest, TypedReadsAnswerAsTheCodecDoesForEveryStorageClass)
{
    SqliteConnection connection(QStringLiteral(":memory:"));
    // Bare literals have no column affinity, so each arrives in the storage class it is written
    // in: null, integer, real, text or blob. The numbers include edges: 9.0e18 * 4 is 3.6e19,
    // beyond the qint64 limit of about 9.22e18, 1e400 overflows to infinity, and the last is the
    // smallest qint64. The texts try leading and trailing blanks and a change of case.
    const char* expressions[] = {
        "NULL",
        "0",
        "42",
        "-7",
        "0.5",
        "2.75",
        "'0.5'",
        "'42'",
        "'  42'",
        "'x'",
        "''",
        "'Grüße ✓'",
        "X'4142'",
        "X''",
        "'conversation'",
        "'CONVERSATION'",
        "'dialog '",
        "9.0e18 * 4",
        "1e400",
        "-9223372036854775808",
    };
    RecurringTextPool pool;
    BlockTextDecoder decoder;
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        SqliteStatement& statement = connection.cachedStatement(QStringLiteral("SELECT %1").arg(expression));
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(fastRead<QString>(statement), codecRead<QString>(statement));
        // Once decoding the text, once finding it in the pool.
        EXPECT_EQ(recurringRead(statement, pool), codecRead<QString>(statement));
        EXPECT_EQ(recurringRead(statement, pool), codecRead<QString>(statement));
        EXPECT_EQ(blockRead(statement, decoder), codecRead<QString>(statement));
        EXPECT_EQ(fastRead<qint64>(statement), codecRead<qint64>(statement));
        EXPECT_EQ(fastRead<bool>(statement), codecRead<bool>(statement));
        EXPECT_EQ(fastRead<SyncEntityType>(statement), codecRead<SyncEntityType>(statement));
        // Leaves the cached statement rewound instead of stopped on its row.
        statement.reset();
    }
}

// isSharedWith compares buffers, not contents, so it proves that the pool handed out the same
// string and did not merely decode an equal one. "OPEN" and "open" differ in bytes and must stay
// separate.
TEST(SqliteStatementReadTest, RecurringTextsAreSharedAcrossRowsAndKeptApartByTheirBytes)
{
    SqliteConnection connection(QStringLiteral(":memory:"));
    RecurringTextPool pool;
    std::vector<QString> texts;
    connection.forEachRow(QStringLiteral("SELECT column1 FROM (VALUES ('OPEN'), ('DONE'), ('OPEN'), ('open'), "
                                         "('Grüße'), ('Grüße'))"),
                          {}, [&](const SqliteStatement& statement) {
                              texts.push_back(ResultRowReader(statement).recurringText(0, pool));
                          });
    ASSERT_EQ(texts, (std::vector<QString>{QStringLiteral("OPEN"), QStringLiteral("DONE"), QStringLiteral("OPEN"),
                                           QStringLiteral("open"), QStringLiteral("Grüße"), QStringLiteral("Grüße")}));
    EXPECT_TRUE(texts[0].isSharedWith(texts[2]));
    EXPECT_FALSE(texts[0].isSharedWith(texts[3]));
    EXPECT_TRUE(texts[4].isSharedWith(texts[5]));
}

TEST(SqliteStatementReadTest, APoolOfManyTextsStillSharesEachAndConfusesNone)
{
    // Many distinct texts, met again in the other order, so the text found last never answers.
    QStringList values;
    for (int index = 0; index < 20; ++index) {
        values << QStringLiteral("project_%1").arg(index);
    }
    QStringList rows;
    for (const QString& value : values) {
        rows << QStringLiteral("('%1')").arg(value);
    }
    // Appends the same texts backwards, so value number i stands in rows i and 39 - i: project_3,
    // for example, in rows 3 and 36.
    for (auto value = values.crbegin(); value != values.crend(); ++value) {
        rows << QStringLiteral("('%1')").arg(*value);
    }
    SqliteConnection connection(QStringLiteral(":memory:"));
    RecurringTextPool pool;
    std::vector<QString> texts;
    connection.forEachRow(
        QStringLiteral("SELECT column1 FROM (VALUES %1)").arg(rows.join(QLatin1Char(','))), {},
        [&](const SqliteStatement& statement) { texts.push_back(ResultRowReader(statement).recurringText(0, pool)); });
    // Has to stop the test on a wrong count, because the loop below indexes up to 39.
    ASSERT_EQ(texts.size(), 40u);
    for (qsizetype index = 0; index < values.size(); ++index) {
        SCOPED_TRACE(values[index].toStdString());
        const QString& first = texts[std::size_t(index)];
        const QString& again = texts[std::size_t(39 - index)];
        EXPECT_EQ(first, values[index]);
        EXPECT_EQ(again, values[index]);
        EXPECT_TRUE(first.isSharedWith(again));
    }
}

} // namespace
} // namespace quillory
