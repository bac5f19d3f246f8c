#pragma once

#include "core/utils/search_text_range.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillory {

// How a query of the search box is read.
struct WorkspaceSearchMatchOptions {
    bool regex = false;
    bool caseSensitive = false;
    bool wholeWord = false;
};

// One word of a text and where it lies.
struct WorkspaceSearchTokenSpan {
    QString text;
    int start = 0;
    int end = 0;

    bool operator==(const WorkspaceSearchTokenSpan&) const = default;
};

// A text prepared for matching: its words are found once and reused for every chunk.
struct WorkspaceSearchableField {
    QString text;
    QList<WorkspaceSearchTokenSpan> tokens;
};

// One white-space separated piece of a query and its words (possibly none).
struct WorkspaceSearchChunk {
    QString text;
    QStringList tokens;

    bool operator==(const WorkspaceSearchChunk&) const = default;
};

// A preview of the full-text index without its marks, and the ranges the marks enclosed.
struct WorkspaceSearchMarkedText {
    QString text;
    QList<SearchTextRange> ranges;

    bool operator==(const WorkspaceSearchMarkedText&) const = default;
};

} // namespace quillory
