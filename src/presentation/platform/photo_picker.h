#pragma once

#include "presentation/platform/picked_file.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillory {

// The system's picker of one photo.
class PhotoPicker {
public:
    virtual ~PhotoPicker() = default;
    // The chosen image; none when the user cancelled. Throws PlatformPickerError or
    // UnsupportedOperationError when no picker can be shown.
    virtual QCoro::Task<std::optional<PickedFile>> pickPhoto(QWidget* parent) = 0;
};

} // namespace quillory
