#pragma once

#include <QString>

namespace quillory {

// How many visible tasks one project holds, and how many of them are still being worked on
// (draft, open or executing), as the database counts them.
struct ProjectTaskCount {
    QString projectId;
    int total = 0;
    int active = 0;

    bool operator==(const ProjectTaskCount&) const = default;
};

} // namespace quillory
