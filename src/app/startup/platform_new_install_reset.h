#pragma once

#include <qcoro/qcorotask.h>

namespace quillory {

// Carries out an armed start-as-new-install reset in this process's application-support directory,
// over the preference file there and the system's credential store. Runs before the logger is
// initialised, so a credential-store failure is only printed to the console.
QCoro::Task<bool> applyPlatformNewInstallReset();

} // namespace quillory
