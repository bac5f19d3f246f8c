/*
 * Lists the app directories through a service that is set later, and opens one with a toast on
 * failure; until setService() has been called the list is empty.
 */
#include "presentation/workspace/drawer/workspace_app_directories.h"

#include "presentation/toast/show_app_toast.h"

namespace quillory {

QCoro::Task<QList<AppDirectoryDescriptor>> WorkspaceAppDirectories::list() const
{
    if (!service_.has_value()) {
        co_return QList<AppDirectoryDescriptor>{};
    }
    co_return service_->listDirectories();
}

void WorkspaceAppDirectories::open(const QString& path, const QWidget* context) const
{
    const LocalDirectoryOpener::Result result = opener_.open(path);
    if (!result.opened) {
        // The opener's message is optional, so a text with the path stands in when there is none.
        showAppToast(context,
                     QStringLiteral("Unable to open directory: ") +
                         result.message.value_or(QStringLiteral("Could not open %1.").arg(path)),
                     AppToastTone::error);
    }
}

} // namespace quillory
