#pragma once

#include "presentation/platform/picked_file.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// The system's open-files dialog: any type, several files at once.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The chosen files; empty when the user cancelled. Throws PlatformPickerError or
    // UnsupportedOperationError when no dialog can be shown.
    virtual QCoro::Task<QList<PickedFile>> pickFiles(QWidget* parent) = 0;
};

} // namespace quillory
