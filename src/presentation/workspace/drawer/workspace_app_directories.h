#pragma once

#include "domain/models/app_directory_descriptor.h"
#include "infrastructure/platform/local_directory_opener.h"
#include "infrastructure/storage/app_directory_service.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillory {

// The drawer's app directories: the listing of the library's service, and opening one of them in
// the file manager, with an error toast when that fails. Nothing is listed until the library's
// storage layout is known.
class WorkspaceAppDirectories {
public:
    void setService(AppDirectoryService service) { service_.emplace(std::move(service)); }
    // Tests record what would have been opened instead of starting a file manager.
    void setOpener(LocalDirectoryOpener opener) { opener_ = std::move(opener); }

    QCoro::Task<QList<AppDirectoryDescriptor>> list() const;
    // `context` is the view that asked; its toast goes where it is shown.
    void open(const QString& path, const QWidget* context) const;

private:
    std::optional<AppDirectoryService> service_;
    LocalDirectoryOpener opener_;
};

} // namespace quillory
