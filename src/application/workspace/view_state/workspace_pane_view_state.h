#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The task pane of one project scope: the selected task and prompt, the composer's size, the
// timeline's scroll offset in pixels, and the prompt cards whose full text or full attachment
// strip is expanded.
struct WorkspacePaneViewState {
    std::optional<QString> selectedConversationId;
    std::optional<QString> selectedDialogId;
    bool isComposerExpanded = false;
    bool isInputMinimized = false;
    // A composer height the user set by resizing.
    std::optional<double> composerBodyHeightOverride;
    double dialogListOffset = 0;
    QStringList expandedPromptDialogIds;
    QStringList expandedAttachmentDialogIds;

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a value of the wrong type gives that key's default.
    static WorkspacePaneViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspacePaneViewState&) const = default;
};

} // namespace quillory
