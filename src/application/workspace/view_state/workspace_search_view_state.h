#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace quillory {

// The sidebar's full-text search box of one project scope.
struct WorkspaceSearchViewState {
    QString query;
    bool isRegexMode = false;
    bool isCaseSensitive = false;
    bool isWholeWord = false;

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a value of the wrong type gives that key's default.
    static WorkspaceSearchViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceSearchViewState&) const = default;
};

} // namespace quillory
