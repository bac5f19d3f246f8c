#pragma once

#include "domain/records/dialogs_table.h"

#include <QString>
#include <QStringList>

namespace quillory {

// One prompt as the timeline, the notepad editor and the reorder menus show it: the row with its
// tag names (case-insensitive name order), the text of its newest saved version and how many
// attachments it has. The saved text is what the prompt shows in place of an empty draft, and is
// read only then: it is empty for a prompt with a draft, and for one without a saved version.
struct DialogListItem {
    Dialog dialog;
    QStringList tagNames;
    QString latestSavedText;
    qint64 attachmentCount = 0;

    bool operator==(const DialogListItem&) const = default;
};

} // namespace quillory
