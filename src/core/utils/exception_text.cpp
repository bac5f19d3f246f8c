/*
 * Sorts a stored exception by rethrowing it into typed catch clauses, since an exception_ptr
 * cannot be inspected directly.
 */
#include "core/utils/exception_text.h"

#include "core/quillory_error.h"

namespace quillory {

QString exceptionText(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const QuilloryError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromLocal8Bit(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace quillory
