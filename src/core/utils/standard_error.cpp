/*
 * Hands the line and its break to one fwrite, then flushes them at once.
 */
#include "core/utils/standard_error.h"

#include <cstdio>

namespace quillory {

void StandardError::writeLine(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace quillory
