#pragma once

#include <QString>

namespace quillory {

// The text of a file tile: the upper-cased extension after the name's last dot ("GZ" for
// notes.tar.gz), or "FILE" when the name has no dot after its first character or ends in one.
QString attachmentExtensionLabel(const QString& fileName);

} // namespace quillory
