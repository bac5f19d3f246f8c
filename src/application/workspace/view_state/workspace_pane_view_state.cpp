/*
 * Maps the pane state to a JSON object and back. Both directions spell the same keys, so a key
 * renamed in one alone would be read as missing and lose its saved value. Unset optionals are
 * written as null and read back as unset.
 */
#include "application/workspace/view_state/workspace_pane_view_state.h"

#include "application/workspace/view_state/view_state_json.h"

namespace quillory {

using namespace view_state_json;

Json WorkspacePaneViewState::toJson() const
{
    Json object = Json::object();
    // An id that is set but empty is written as "" and comes back as none, since readNonEmptyText
    // refuses empty text.
    object["selectedConversationId"] = writeOptionalText(selectedConversationId);
    object["selectedDialogId"] = writeOptionalText(selectedDialogId);
    object["isComposerExpanded"] = isComposerExpanded;
    object["isInputMinimized"] = isInputMinimized;
    object["composerBodyHeightOverride"] = writeOptionalNumber(composerBodyHeightOverride);
    object["dialogListOffset"] = dialogListOffset;
    object["expandedPromptDialogIds"] = writeTextList(expandedPromptDialogIds);
    object["expandedAttachmentDialogIds"] = writeTextList(expandedAttachmentDialogIds);
    return object;
}

WorkspacePaneViewState WorkspacePaneViewState::fromJson(const Json& object)
{
    // Designated initializers must follow the order in which the struct declares its fields.
    return WorkspacePaneViewState{
        .selectedConversationId = readNonEmptyText(object, "selectedConversationId"),
        .selectedDialogId = readNonEmptyText(object, "selectedDialogId"),
        .isComposerExpanded = readBool(object, "isComposerExpanded", false),
        .isInputMinimized = readBool(object, "isInputMinimized", false),
        .composerBodyHeightOverride = readOptionalNumber(object, "composerBodyHeightOverride"),
        .dialogListOffset = readNumber(object, "dialogListOffset"),
        .expandedPromptDialogIds = readTextList(object, "expandedPromptDialogIds"),
        .expandedAttachmentDialogIds = readTextList(object, "expandedAttachmentDialogIds"),
    };
}

} // namespace quillory
