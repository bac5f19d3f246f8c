#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <type_traits>

namespace quillory {

// Counts the sync runs that are waiting or running, so that the interface can show sync as busy.
// Listeners hear only the turns from idle to busy and from busy to idle. One per storage scope.
class SyncActivityController final : public QObject {
    Q_OBJECT

public:
    explicit SyncActivityController(QObject* parent = nullptr);

    int activeCount() const { return activeCount_; }
    bool isSyncing() const { return activeCount_ > 0; }
    bool isDisposed() const { return disposed_; }

    // Runs `operation` (a callable returning a QCoro::Task) and counts it as sync activity until
    // its task completes, with success or failure, or until the call itself throws. After
    // dispose() the operation runs uncounted.
    template <typename Operation> auto track(Operation operation) -> std::invoke_result_t<Operation&>;

    // Releases the listeners; operations still in flight lower the count without notifying.
    void dispose();

signals:
    // isSyncing() turned.
    void changed();

private:
    template <typename T, typename Operation>
    static QCoro::Task<T> runTracked(Operation operation, QPointer<SyncActivityController> controller);

    void raise();
    void lower();
    void notifyIfActivityChanged(bool wasSyncing);

    int activeCount_ = 0;
    bool disposed_ = false;
};

template <typename Operation>
auto SyncActivityController::track(Operation operation) -> std::invoke_result_t<Operation&>
{
    using Result = typename std::invoke_result_t<Operation&>::value_type;
    if (disposed_) {
        return runTracked<Result>(std::move(operation), nullptr);
    }
    raise();
    return runTracked<Result>(std::move(operation), this);
}

// `controller` is null for an uncounted run, and becomes null when the controller goes away
// while the operation is in flight.
template <typename T, typename Operation>
QCoro::Task<T> SyncActivityController::runTracked(Operation operation, QPointer<SyncActivityController> controller)
{
    const bool counted = !controller.isNull();
    struct LowerOnExit {
        bool counted;
        QPointer<SyncActivityController>& controller;
        ~LowerOnExit()
        {
            if (counted && controller) {
                controller->lower();
            }
        }
    } lowerOnExit{counted, controller};
    if constexpr (std::is_void_v<T>) {
        co_await operation();
    } else {
        co_return co_await operation();
    }
}

} // namespace quillory
