/*
 * Answers questions about a status code from one constant table: label, colour, rank and
 * successor. A row's position decides listing and cycling, while its separate rank decides which
 * status wins in summarize(), so the two orders can differ. Unknown codes never fail here; each
 * lookup has its own fallback.
 */
#include "core/dialog_status.h"

#include <QRegularExpression>

#include <array>

namespace quillory {
namespace {

struct StatusInfo {
    const char* code;
    const char* label;
    int rank;
    quint32 color;
};

// Listed in canonical order; the next status in the cycle is the following row (wrapping).
constexpr std::array<StatusInfo, 5> kStatuses{{
    {"DRAFT", "Draft", 2, 0xFF4B5563},
    {"OPEN", "Open", 1, 0xFF2563EB},
    {"EXECUTING", "Executing", 0, 0xFFEAB308},
    {"DONE", "Done", 3, 0xFF167A45},
    {"REJECTED", "Rejected", 4, 0xFFDC2626},
}};

// The same rank as OPEN, so an unknown code loses to EXECUTING but beats DRAFT, DONE and REJECTED.
constexpr int kUnknownRank = 1;
constexpr quint32 kUnknownColor = 0xFF2563EB;

// Matches the exact, case-sensitive code. The pointer leads into the constant table, so it stays
// valid; nullptr means unknown.
const StatusInfo* find(const QString& code)
{
    for (const auto& status : kStatuses) {
        if (code == QLatin1String(status.code)) {
            return &status;
        }
    }
    return nullptr;
}

} // namespace

const QStringList& DialogStatus::activeCodes()
{
    static const QStringList codes{draft, open, executing};
    return codes;
}

const QStringList& DialogStatus::canonicalOrder()
{
    // Built from the table on first use, so reordering the rows changes listing and cycling
    // together.
    static const QStringList order = [] {
        QStringList codes;
        for (const auto& status : kStatuses) {
            codes.append(QString::fromLatin1(status.code));
        }
        return codes;
    }();
    return order;
}

std::optional<int> DialogStatus::rank(const QString& code)
{
    if (const auto* status = find(code)) {
        return status->rank;
    }
    return std::nullopt;
}

QString DialogStatus::displayLabel(const QString& code)
{
    if (const auto* status = find(code)) {
        return QString::fromLatin1(status->label);
    }
    static const QRegularExpression separators(QStringLiteral("[_\\s]+"));
    QStringList words;
    for (const QString& piece : code.split(separators, Qt::SkipEmptyParts)) {
        const QString lower = piece.toLower();
        // An unknown "IN_REVIEW" becomes "In Review".
        words.append(lower.left(1).toUpper() + lower.mid(1));
    }
    // An empty code, or one made only of separators, yields no words and is returned unchanged.
    return words.isEmpty() ? code : words.join(QLatin1Char(' '));
}

QString DialogStatus::next(const QString& code)
{
    for (std::size_t index = 0; index < kStatuses.size(); ++index) {
        if (code == QLatin1String(kStatuses[index].code)) {
            // The modulo wraps the last row: REJECTED is at index 4, and (4 + 1) % 5 gives 0,
            // DRAFT.
            return QString::fromLatin1(kStatuses[(index + 1) % kStatuses.size()].code);
        }
    }
    return open;
}

QString DialogStatus::summarize(const QStringList& codes)
{
    std::optional<QString> winner;
    int winnerRank = 0;
    for (const QString& code : codes) {
        const int codeRank = rank(code).value_or(kUnknownRank);
        // The strict comparison keeps the first code on a tie: for DONE, OPEN, OPEN the ranks are
        // 3, 1, 1, and the first OPEN stays.
        if (!winner || codeRank < winnerRank) {
            winner = code;
            winnerRank = codeRank;
        }
    }
    return winner.value_or(draft);
}

quint32 DialogStatus::colorOf(const QString& code)
{
    if (const auto* status = find(code)) {
        return status->color;
    }
    return kUnknownColor;
}

} // namespace quillory
