#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory {

// Names the prompt that was open when a piece of work started: its id and the session's
// generation then. Work that awaited something applies its outcome only while the ticket still
// names the open prompt, so a result never lands in the next prompt opened meanwhile.
struct PromptTicket {
    quint64 generation = 0;
    QString dialogId;

    bool operator==(const PromptTicket&) const = default;
};

} // namespace quillory
