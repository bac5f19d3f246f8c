#pragma once

#include "presentation/platform/file_picker.h"
#include "presentation/platform/photo_picker.h"

#include <exception>
#include <functional>

namespace quillory::testing {

// Pickers that hand back what the test chose, or throw what it set, without showing anything.
class FakeFilePicker final : public FilePicker {
public:
    QCoro::Task<QList<PickedFile>> pickFiles(QWidget*) override
    {
        ++calls;
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return files;
    }

    QList<PickedFile> files;
    std::exception_ptr failure;
    int calls = 0;
};

class FakePhotoPicker final : public PhotoPicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickPhoto(QWidget*) override
    {
        ++calls;
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return photo;
    }

    std::optional<PickedFile> photo;
    std::exception_ptr failure;
    int calls = 0;
};

} // namespace quillory::testing
