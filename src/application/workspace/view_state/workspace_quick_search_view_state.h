#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace quillory {

// The find-in-view quick search of one project scope. `activeMatchListIndex` is the position of
// the active match in the list of matches.
struct WorkspaceQuickSearchViewState {
    bool isVisible = false;
    QString query;
    bool isRegexMode = false;
    bool isCaseSensitive = false;
    bool isWholeWord = false;
    int activeMatchListIndex = 0;

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a value of the wrong type gives that key's default.
    static WorkspaceQuickSearchViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceQuickSearchViewState&) const = default;
};

} // namespace quillory
