#pragma once

#include "core/conversation_status_filter.h"
#include "domain/models/dialog_search_result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory {

// What the result area of the tag search shows for one answer of the tag query: the prompts the
// status filter keeps, or the message that stands in for an empty list.
struct TagSearchResults {
    enum class State { noSelection, loading, empty, results };

    State state = State::noSelection;
    std::vector<DialogSearchResult> results;
    // The centred text of every state but results and loading.
    QString message;

    // `found` is the query's answer for `selectedTagIds`, none while it is on its way.
    static TagSearchResults resolve(const QStringList& selectedTagIds,
                                    const std::optional<std::vector<DialogSearchResult>>& found,
                                    const ConversationStatusFilter& statusFilter);

    static inline const QString noSelectionText = QStringLiteral("Select tags to start searching.");
    static inline const QString noMatchText = QStringLiteral("No prompts match all selected tags.");
    static inline const QString filteredOutText =
        QStringLiteral("No prompts match the selected tags and status filter.");

    bool operator==(const TagSearchResults&) const = default;
};

} // namespace quillory
