/*
 * Checks how a list of ids is cut into consecutive pieces, by size and by content, around the
 * default limit of 400.
 */
#include "infrastructure/repositories/sql_id_pieces.h"

#include "core/quillory_error.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Distinct ids let the joined comparison catch a lost, repeated or reordered id.
QStringList numberedIds(int count)
{
    QStringList ids;
    for (int index = 0; index < count; ++index) {
        ids << QString::number(index);
    }
    return ids;
}

TEST(SqlIdPiecesTest, CutsIdListsIntoPiecesOfAtMostFourHundredInOrder)
{
    // An empty list gives no pieces, not one empty piece; 401 ids give 400 and 1.
    const std::pair<int, QList<qsizetype>> cases[] = {
        {0, {}}, {1, {1}}, {400, {400}}, {401, {400, 1}}, {1000, {400, 400, 200}}};
    for (const auto& [count, sizes] : cases) {
        SCOPED_TRACE(count);
        const QList<QStringList> pieces = sqlIdPieces(numberedIds(count));
        QList<qsizetype> actualSizes;
        QStringList joined;
        for (const QStringList& piece : pieces) {
            actualSizes << piece.size();
            joined << piece;
        }
        EXPECT_EQ(actualSizes, sizes);
        EXPECT_EQ(joined, numberedIds(count));
    }
    // A piece size of 0 is rejected with an exception.
    EXPECT_THROW(sqlIdPieces({QStringLiteral("a")}, 0), ArgumentError);
}

} // namespace
} // namespace quillory
