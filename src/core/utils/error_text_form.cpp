/*
 * Turns a caught failure into text, prefixing a StateError's message and leaving every other
 * failure, a null pointer included, to exceptionText.
 */
#include "core/utils/error_text_form.h"

#include "core/quillory_error.h"
#include "core/utils/exception_text.h"

namespace quillory {

QString errorTextForm(const std::exception_ptr& error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const StateError& failure) {
            return QStringLiteral("Bad state: ") + failure.message();
        } catch (...) {
        }
    }
    return exceptionText(error);
}

} // namespace quillory
