#pragma once

#include <QList>
#include <QStringList>

namespace quillory {

// Statements that take a list of identifiers bind at most this many of them, so a large purge
// runs a few statements per table rather than one per id, and never one beyond SQLite's limits.
inline constexpr qsizetype kMaxIdsPerStatement = 400;

// `ids` cut into consecutive pieces of at most `pieceSize`, in list order; none for an empty list.
QList<QStringList> sqlIdPieces(const QStringList& ids, qsizetype pieceSize = kMaxIdsPerStatement);

} // namespace quillory
