#pragma once

#include "presentation/platform/file_picker.h"
#include "presentation/platform/photo_picker.h"

#include <QString>
#include <QStringList>

namespace quillory {

// The pickers on the Linux desktop: a file dialog, which the platform theme turns into the
// desktop portal's or its own. The photo picker is the same dialog filtered to images, since the
// Linux desktop has no photo library of its own.
class DialogFilePicker final : public FilePicker, public PhotoPicker {
public:
    QCoro::Task<QList<PickedFile>> pickFiles(QWidget* parent) override;
    QCoro::Task<std::optional<PickedFile>> pickPhoto(QWidget* parent) override;

    // The name filter of the photo picker.
    static QString imageNameFilter();

private:
    static QCoro::Task<QStringList> runDialog(QWidget* parent, QString title, QString nameFilter, bool several);
    static PickedFile fileAt(const QString& path);
};

} // namespace quillory
