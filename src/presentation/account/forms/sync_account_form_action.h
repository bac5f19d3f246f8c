#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace quillory {

// A host action that a form starts and awaits (a request and what follows it).
using SyncAccountFormAction = std::function<QCoro::Task<>()>;

// Runs `action` once, with `running` set until it ends, also when it fails (the failure passes
// on). Nothing runs while `running` is already set. `form` guards the flag's owner.
QCoro::Task<> runGuardedFormAction(QWidget* form, bool& running, SyncAccountFormAction action);

} // namespace quillory
