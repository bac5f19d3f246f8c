#pragma once

#include "application/services/library_access/library_access_state.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillory {

// What the library access gate follows: whether the library may be opened now. The program's
// own source is LibraryAccessController; tests put fixed states in its place.
class LibraryAccessSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const LibraryAccessState& state() const = 0;
    // Works the state out again (after a sign-in, a sign-out or a wipe), showing `loading` first
    // when the library is locked or its access could not be determined.
    virtual QCoro::Task<> recheck() = 0;

signals:
    void changed();
};

} // namespace quillory
