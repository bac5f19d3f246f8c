#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {

// Awaits the end of a dialog or pop-up without a nested event loop: resumes with the value its
// "finished" signal carried, or with none when the object went without finishing (its window was
// torn down). The coroutine resumes from the event loop, never inside the signal's emission, so a
// caller may open the next dialog at once.
template <class T> class ClosedResult {
public:
    // `connectFinished` connects the object's finished signal to the given callback.
    ClosedResult(QObject* object, std::function<QMetaObject::Connection(QObject*, std::function<void(T)>)> connect)
        : object_(object)
        , connect_(std::move(connect))
    {
    }

    bool await_ready() const noexcept { return object_ == nullptr; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = state_;
        state->handle = handle;
        const auto resumeLater = [state] {
            if (state->resumed) {
                return;
            }
            state->resumed = true;
            QObject::disconnect(state->finished);
            QObject::disconnect(state->destroyed);
            QTimer::singleShot(0, [state] { state->handle.resume(); });
        };
        state->finished = connect_(object_, [state, resumeLater](T value) {
            state->value = std::move(value);
            resumeLater();
        });
        state->destroyed = QObject::connect(object_, &QObject::destroyed, resumeLater);
    }

    std::optional<T> await_resume() { return std::move(state_->value); }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::optional<T> value;
        QMetaObject::Connection finished;
        QMetaObject::Connection destroyed;
        bool resumed = false;
    };

    QPointer<QObject> object_;
    std::function<QMetaObject::Connection(QObject*, std::function<void(T)>)> connect_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace quillory
