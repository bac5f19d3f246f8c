#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The five prompt status codes; tasks derive theirs from their prompts.
class DialogStatus {
public:
    DialogStatus() = delete;

    static inline const QString draft = QStringLiteral("DRAFT");
    static inline const QString open = QStringLiteral("OPEN");
    static inline const QString executing = QStringLiteral("EXECUTING");
    static inline const QString done = QStringLiteral("DONE");
    static inline const QString rejected = QStringLiteral("REJECTED");

    // DRAFT, OPEN, EXECUTING, DONE, REJECTED: the order in which statuses are listed and cycled.
    static const QStringList& canonicalOrder();
    // DRAFT, OPEN, EXECUTING: the statuses of work not finished yet.
    static const QStringList& activeCodes();
    // Rank from most active (EXECUTING 0) to most finished (REJECTED 4); none for unknown codes.
    static std::optional<int> rank(const QString& code);
    static bool isKnown(const QString& code) { return rank(code).has_value(); }

    static QString displayLabel(const QString& code);
    static QString next(const QString& code);
    // The task status derived from its prompts' statuses: lowest rank wins, first seen on ties,
    // unknown codes rank as OPEN and are returned as given, no codes give DRAFT.
    static QString summarize(const QStringList& codes);
    static quint32 colorOf(const QString& code);
};

} // namespace quillory
