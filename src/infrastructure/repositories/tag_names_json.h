#pragma once

#include <QStringList>

#include <string_view>

namespace quillory {

class RecurringTextPool;

// The tag names of a prompt as the list query hands them over: a JSON array of strings, built by
// SQLite, read straight from its UTF-8 bytes. Blank names were never meant to be tags and are
// left out. Anything but an array of strings is a broken row and fails. A list of many prompts
// shares each distinct name through `names`, since a library uses a handful of tags many times.
class TagNamesJson {
public:
    TagNamesJson() = delete;

    static QStringList parse(std::string_view json, RecurringTextPool& names);
};

} // namespace quillory
