/*
 * Writes the search box state as a JSON object and rebuilds it key by key with the shared
 * view_state_json helpers. Writer and reader must spell each key alike, or the stored value is
 * ignored and the default returns on loading.
 */
#include "application/workspace/view_state/workspace_search_view_state.h"

#include "application/workspace/view_state/view_state_json.h"

namespace quillory {

using namespace view_state_json;

Json WorkspaceSearchViewState::toJson() const
{
    Json object = Json::object();
    object["query"] = writeText(query);
    object["isRegexMode"] = isRegexMode;
    object["isCaseSensitive"] = isCaseSensitive;
    object["isWholeWord"] = isWholeWord;
    return object;
}

WorkspaceSearchViewState WorkspaceSearchViewState::fromJson(const Json& object)
{
    return WorkspaceSearchViewState{
        .query = readText(object, "query"),
        .isRegexMode = readBool(object, "isRegexMode", false),
        .isCaseSensitive = readBool(object, "isCaseSensitive", false),
        .isWholeWord = readBool(object, "isWholeWord", false),
    };
}

} // namespace quillory
