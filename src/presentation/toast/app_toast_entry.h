#pragma once

#include "presentation/toast/app_toast_tone.h"

#include <QString>

namespace quillory {

// One shown toast. The id is its sequence number, so a caller can tell its own toast from a newer one.
struct AppToastEntry {
    int id = 0;
    QString message;
    AppToastTone tone = AppToastTone::info;

    bool operator==(const AppToastEntry&) const = default;
};

} // namespace quillory
