/*
 * Runs a form's awaited action one at a time and copes with the form being destroyed while that
 * action is still pending.
 */
#include "presentation/account/forms/sync_account_form_action.h"

#include <QPointer>
#include <QWidget>

namespace quillory {

QCoro::Task<> runGuardedFormAction(QWidget* form, bool& running, SyncAccountFormAction action)
{
    if (running || !action) {
        co_return;
    }
    running = true;
    QPointer<QWidget> guard(form);
    bool* flag = &running;
    std::exception_ptr failure;
    try {
        QCoro::Task<> task = action();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // `running` belongs to the form, so it may be written only while the form exists.
    if (guard) {
        *flag = false;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace quillory
