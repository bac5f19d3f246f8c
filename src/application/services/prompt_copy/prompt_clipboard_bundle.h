#pragma once

#include "core/prompt_target.h"

#include <QString>
#include <QStringList>

namespace quillory {

// Text, images and files that the platform places on the clipboard together, for one target.
struct PromptClipboardBundle {
    QString text;
    QStringList imagePaths;
    QStringList filePaths;
    PromptTarget target = PromptTarget::codexCli;

    bool operator==(const PromptClipboardBundle&) const = default;
};

} // namespace quillory
