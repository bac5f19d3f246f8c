/*
 * Splits id lists so that each piece fits one statement's bindings.
 */
#include "infrastructure/repositories/sql_id_pieces.h"

#include "core/quillory_error.h"

namespace quillory {

QList<QStringList> sqlIdPieces(const QStringList& ids, qsizetype pieceSize)
{
    // A step of zero would never advance the loop below.
    if (pieceSize <= 0) {
        throw ArgumentError(QStringLiteral("An id piece must hold at least one id."));
    }
    QList<QStringList> pieces;
    for (qsizetype start = 0; start < ids.size(); start += pieceSize) {
        // mid() stops at the list's end: 900 ids by 400 give 400, 400 and 100.
        pieces.append(ids.mid(start, pieceSize));
    }
    return pieces;
}

} // namespace quillory
