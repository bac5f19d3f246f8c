#pragma once

#include "domain/records/dialogs_table.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillory {

// A stored prompt as the editor opens it: its row with what the composer shows beside it.
struct LoadedPrompt {
    Dialog row;
    // The latest version's text, else the stored draft: what "unchanged" is measured against.
    QString baselineText;
    QStringList tagNames;
    qint64 attachmentCount = 0;
};

} // namespace quillory
