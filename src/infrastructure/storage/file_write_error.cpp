/*
 * Tells a full disk or an exhausted quota from other write failures by errno.
 */
#include "infrastructure/storage/file_write_error.h"

#include <cerrno>

namespace quillory {

bool FileWriteError::isDiskFull() const
{
    return errorNumber_ == ENOSPC || errorNumber_ == EDQUOT;
}

} // namespace quillory
