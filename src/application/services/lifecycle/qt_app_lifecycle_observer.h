#pragma once

#include "application/services/lifecycle/app_lifecycle_observer.h"

#include <QGuiApplication>

namespace quillory {

// The lifecycle of a Qt application: QGuiApplication's application state (active, inactive,
// hidden, suspended) and its aboutToQuit. After aboutToQuit the state stays detached.
class QtAppLifecycleObserver final : public AppLifecycleObserver {
    Q_OBJECT

public:
    explicit QtAppLifecycleObserver(QGuiApplication& application, QObject* parent = nullptr);

    AppLifecycleState currentState() const override { return state_; }

    static AppLifecycleState stateFor(Qt::ApplicationState state);

private:
    void take(AppLifecycleState state);

    AppLifecycleState state_;
};

} // namespace quillory
