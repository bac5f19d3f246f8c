#pragma once

#include "domain/models/dialog_list_item.h"

#include <QString>

namespace quillory {

// The text a prompt card shows and a copy takes: the prompt's draft when it has one, else the
// text of its newest saved version. Returned by reference: the heights of thousands of rows are
// estimated from it, and a copy would touch each text's shared header twice.
inline const QString& dialogBodyText(const DialogListItem& item)
{
    return item.dialog.draftText.isEmpty() ? item.latestSavedText : item.dialog.draftText;
}

} // namespace quillory
