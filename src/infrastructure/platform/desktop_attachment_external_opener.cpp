#include "infrastructure/platform/desktop_attachment_external_opener.h"

#include "infrastructure/storage/local_attachment_path.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace quillory {

DesktopAttachmentExternalOpener::DesktopAttachmentExternalOpener(std::optional<AppStorageLayout> layout, Launch launch)
    : layout_(std::move(layout))
    , launch_(launch ? std::move(launch) : Launch([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

AttachmentExternalOpenResult DesktopAttachmentExternalOpener::open(const AttachmentDescriptor& descriptor)
{
    const QString& name = descriptor.fileName;
    const std::optional<QString> path = resolveLocalAttachmentPath(descriptor.storagePath, layout_);
    if (!path.has_value()) {
        return {false, QStringLiteral("Could not locate %1 to open it.").arg(name)};
    }
    // The file can go between the resolution and here (a sync purge, another window).
    const QFileInfo file(*path);
    if (!file.exists()) {
        return {false, QStringLiteral("%1 could not be found.").arg(name)};
    }
    if (!file.isReadable()) {
        return {false, QStringLiteral("Permission was denied while opening %1.").arg(name)};
    }
    try {
        if (launch_(QUrl::fromLocalFile(*path))) {
            return {true, std::nullopt};
        }
        // The desktop reports no reason; on Linux a refusal nearly always means that no
        // application is associated with the type.
        return {false, QStringLiteral("No application is available to open %1.").arg(name)};
    } catch (...) {
        return {false, QStringLiteral("Could not open %1.").arg(name)};
    }
}

} // namespace quillory
