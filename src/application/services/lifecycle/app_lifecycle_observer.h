#pragma once

#include "application/services/lifecycle/app_lifecycle_state.h"

#include <QObject>

namespace quillory {

// Tells services where the application stands in its lifecycle: the editor writes its state when
// the application loses the foreground or quits, and wakes sync when it comes back. Tests drive
// a fake.
class AppLifecycleObserver : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppLifecycleState currentState() const = 0;

signals:
    void stateChanged(quillory::AppLifecycleState state);
};

} // namespace quillory
