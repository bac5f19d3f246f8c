#pragma once

#include <QString>

namespace quillory::testing {

// The account the sync tests' local libraries are bound to.
inline const QString kAccount = QStringLiteral("account-1");

} // namespace quillory::testing
