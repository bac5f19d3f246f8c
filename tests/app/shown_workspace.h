#pragma once

#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "presentation/toast/app_toast_controller.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <functional>
#include <utility>

namespace quillory::testing {

// The running program's window at a given width once its workspace is up, driven as a user
// would: key presses go to the window, clicks to the views found by their keys.
struct ShownWorkspace {
    explicit ShownWorkspace(int width = 1200, std::function<void(QuilloryApp::Options&)> adjustOptions = {})
        : running({}, std::move(adjustOptions))
    {
        running.window->resize(width, 800);
        app = running.shownWorkspace();
    }

    QWindow* window() const { return running.window->windowHandle(); }
    // The workspace shown now: an import replaces the one shown at the start.
    WorkspaceScopedApp* current() const { return running.shownWorkspace(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::simulateEvent(window(), true, key, modifiers, QString(), false);
        QTest::simulateEvent(window(), false, key, modifiers, QString(), false);
    }

    template <typename T = QWidget> T* find(const QString& key) const { return running.window->findChild<T*>(key); }

    static QString toast()
    {
        const auto& current = AppToastController::instance().current();
        return current ? current->message : QString();
    }

    // Waits for the window-modal dialog with the given key.
    template <typename T> static T* waitForDialog(const QString& key)
    {
        T* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* candidate = qobject_cast<T*>(widget);
                    if (candidate != nullptr && candidate->objectName() == key && candidate->isVisible()) {
                        found = candidate;
                        return true;
                    }
                }
                return false;
            },
            5000);
        return found;
    }

    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
};

} // namespace quillory::testing
