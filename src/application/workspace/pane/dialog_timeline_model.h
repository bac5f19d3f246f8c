#pragma once

#include "application/lists/record_list_model.h"
#include "application/workspace/pane/dialog_timeline_entry.h"

namespace quillory {

// The rows of the timeline, known by their keys (a prompt row by its prompt id), so that a prompt
// that changes, moves or goes is one row's change and the view keeps its place.
using DialogTimelineModel = RecordListModel<DialogTimelineEntry, &DialogTimelineEntry::key>;

} // namespace quillory
