/*
 * Keeps bytes up to a limit: with 10 allowed and 8 held, 5 more add 2 and set truncated_.
 */
#include "infrastructure/update/bounded_process_output.h"

namespace quillory {

void BoundedProcessOutput::append(const QByteArray& bytes)
{
    const qsizetype room = limit_ - kept_.size();
    if (bytes.size() > room) {
        truncated_ = true;
    }
    if (room > 0) {
        kept_.append(bytes.left(room));
    }
}

} // namespace quillory
