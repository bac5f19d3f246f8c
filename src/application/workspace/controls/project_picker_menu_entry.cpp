/*
 * Builds a menu entry's object name: a fixed one for each special entry, the prefix plus the
 * project's id for the rest.
 */
#include "application/workspace/controls/project_picker_menu_entry.h"

namespace quillory {

QString ProjectPickerMenuEntry::objectName() const
{
    switch (kind) {
    case Kind::createProject:
        return QStringLiteral("workspaceProjectMenuItem-create");
    case Kind::allProjects:
        return QStringLiteral("workspaceProjectMenuItem-all");
    case Kind::project:
        break;
    }
    return QStringLiteral("workspaceProjectMenuItem-") + value;
}

} // namespace quillory
