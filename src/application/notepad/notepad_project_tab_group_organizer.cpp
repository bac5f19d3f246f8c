/*
 * Collects task records into one group per project and gives each project a label and a palette
 * colour. Grouping is one pass over the records with a map from project id to position in the
 * result; empty groups for the remaining projects are appended next, and pinned records are moved
 * forward last. Colours are computed from the id alone, so they need no project list and no stored
 * state.
 */
#include "application/notepad/notepad_project_tab_group_organizer.h"

#include "infrastructure/database/app_schema.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace quillory {
namespace {

constexpr std::array<quint32, 8> kGroupPalette = {0xFF42A5F5, 0xFF7E57C2, 0xFF26A69A, 0xFFEF6C00,
                                                  0xFFEC407A, 0xFF43A047, 0xFF5C6BC0, 0xFF00ACC1};

} // namespace

std::vector<NotepadProjectTabGroup>
NotepadProjectTabGroupOrganizer::group(const std::vector<ConversationListOrderRecord>& records,
                                       bool includeEveryProject, const QList<Project>& projects)
{
    std::vector<NotepadProjectTabGroup> groups;
    // Holds positions, not pointers, because a push_back on groups may move its elements.
    QHash<QString, std::size_t> indexByProject;
    for (const ConversationListOrderRecord& record : records) {
        auto found = indexByProject.constFind(record.projectId);
        if (found == indexByProject.constEnd()) {
            // The size is read before the push_back below, so it is the index the new group is
            // about to get.
            found = indexByProject.insert(record.projectId, groups.size());
            groups.push_back({record.projectId, labelFor(record.projectId, projects), {}});
        }
        groups[*found].records.push_back(record);
    }
    if (includeEveryProject) {
        for (const Project& project : projects) {
            if (!indexByProject.contains(project.id)) {
                // Recording the id here also keeps a project listed twice from getting a second
                // group.
                indexByProject.insert(project.id, groups.size());
                groups.push_back({project.id, project.name, {}});
            }
        }
    }
    for (NotepadProjectTabGroup& group : groups) {
        // Stable, so pinned and unpinned tasks each keep their incoming order: a, b, c, d with b
        // and d pinned becomes b, d, a, c.
        std::stable_partition(group.records.begin(), group.records.end(),
                              [](const ConversationListOrderRecord& record) { return record.pinned; });
    }
    return groups;
}

QString NotepadProjectTabGroupOrganizer::labelFor(const QString& projectId, const QList<Project>& projects)
{
    for (const Project& project : projects) {
        if (project.id == projectId) {
            return project.name;
        }
    }
    return projectId == AppSchema::defaultProjectId ? QStringLiteral("[No project]")
                                                    : QStringLiteral("Unknown project");
}

const QString& NotepadProjectTabGroupOrganizer::noProjectId()
{
    return AppSchema::defaultProjectId;
}

std::optional<int> NotepadProjectTabGroupOrganizer::paletteIndexFor(const QString& projectId)
{
    if (projectId == AppSchema::defaultProjectId) {
        return std::nullopt;
    }
    quint32 hash = 17;
    for (const QChar unit : projectId) {
        // The mask keeps the hash within 31 bits; the unsigned product may wrap, which is well
        // defined. For the id "b" (98), 31 * 17 + 98 = 625, and 625 % 8 = 1 picks the second
        // colour. Changing the seed, the factor or the palette's size gives existing projects
        // other colours.
        hash = (31u * hash + unit.unicode()) & 0x7fffffffu;
    }
    return static_cast<int>(hash % kGroupPalette.size());
}

std::optional<quint32> NotepadProjectTabGroupOrganizer::paletteColorFor(const QString& projectId)
{
    const std::optional<int> index = paletteIndexFor(projectId);
    return index ? std::optional<quint32>(kGroupPalette[static_cast<std::size_t>(*index)]) : std::nullopt;
}

} // namespace quillory
