#pragma once

#include "application/search/workspace_search_results_organizer_config.h"
#include "application/search/workspace_search_results_tasks.h"
#include "application/search/workspace_search_results_view_data.h"
#include "domain/models/dialog_search_result.h"

#include <memory>
#include <vector>

namespace quillory {

// Orders and groups the prompt and task hits of the search box the way the task list orders and
// groups tasks, so a hit stands where its task would: pinned first, status groups (EXECUTING,
// OPEN, DRAFT, DONE, REJECTED) with completed hits by day, or runs of one priority. The unit is a
// hit, not a task: a task with three matching prompts gives three tiles, and separators count
// tiles. Pure: the input is not changed, and it may run on any thread.
//
// A search may find tens of thousands of hits, so the tiles point into the hits and summaries
// (the view data keeps both), and each hit's sort keys are read once: a comparison looks at
// numbers and at texts shared by the task's hits, never at a text made for it.
class WorkspaceSearchResultsOrganizer {
public:
    WorkspaceSearchResultsOrganizer() = delete;

    // `tasks` gives each task's summary and place in the caller's ordered task list; `results` are
    // in the order the search ranked them.
    static WorkspaceSearchResultsViewData build(const WorkspaceSearchResultsOrganizerConfig& config,
                                                const WorkspaceSearchResultsTasks& tasks,
                                                std::shared_ptr<const std::vector<DialogSearchResult>> results);

private:
    using Tiles = std::vector<WorkspaceSearchDialogTileData>;
    using Entries = std::vector<WorkspaceSearchResultsEntry>;

    static Entries dialogEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static Entries priorityGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static Entries statusGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles);
    static void appendDoneDayGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config, Tiles tiles,
                                            Entries& entries);
};

} // namespace quillory
