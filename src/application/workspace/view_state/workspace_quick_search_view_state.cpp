/*
 * Turns the quick search state into a JSON object and back through the shared view_state_json
 * helpers. The two directions are tied together only by the key spellings, so a key renamed on one
 * side alone would read back as its default.
 */
#include "application/workspace/view_state/workspace_quick_search_view_state.h"

#include "application/workspace/view_state/view_state_json.h"

namespace quillory {

using namespace view_state_json;

Json WorkspaceQuickSearchViewState::toJson() const
{
    Json object = Json::object();
    object["isVisible"] = isVisible;
    object["query"] = writeText(query);
    object["isRegexMode"] = isRegexMode;
    object["isCaseSensitive"] = isCaseSensitive;
    object["isWholeWord"] = isWholeWord;
    object["activeMatchListIndex"] = activeMatchListIndex;
    return object;
}

WorkspaceQuickSearchViewState WorkspaceQuickSearchViewState::fromJson(const Json& object)
{
    // A field added to the struct but not here would silently keep its member default after
    // loading.
    return WorkspaceQuickSearchViewState{
        .isVisible = readBool(object, "isVisible", false),
        .query = readText(object, "query"),
        .isRegexMode = readBool(object, "isRegexMode", false),
        .isCaseSensitive = readBool(object, "isCaseSensitive", false),
        .isWholeWord = readBool(object, "isWholeWord", false),
        .activeMatchListIndex = readInteger(object, "activeMatchListIndex"),
    };
}

} // namespace quillory
