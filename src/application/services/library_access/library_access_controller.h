#pragma once

#include "application/services/library_access/library_access_state.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillory {

// Decides, from the library's binding and the account session, whether the library may be opened.
// The library access gate shows what the current state allows and follows every change.
class LibraryAccessController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const LibraryAccessState& state() const = 0;
    // Works the state out again (after a sign-in, a sign-out or a wipe); failures are thrown.
    virtual QCoro::Task<> recheck() = 0;

signals:
    void changed();
};

} // namespace quillory
