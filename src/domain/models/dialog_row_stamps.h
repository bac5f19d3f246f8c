#pragma once

#include <QtGlobal>

namespace quillory {

// When a prompt's row was last written and the version it stands at: what the composer's labels
// show of it, read without its texts.
struct DialogRowStamps {
    qint64 updatedAt = 0;
    qint64 currentVersionNumber = 0;
};

} // namespace quillory
