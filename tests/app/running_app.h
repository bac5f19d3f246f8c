#pragma once

#include "app/app_window.h"
#include "app/quillory_app.h"
#include "support/temporary_storage_root.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class QuilloryApp;
class WorkspaceScopedApp;

namespace testing {

// The program's window on a temporary storage root, with the real clock and timers, so that the
// editor's autosave would only run 400 ms after a keystroke. `seedPreferences` may write the
// preferences file before the program reads it; `adjustOptions` may change the root view's options
// (a test's library access controller, for one).
struct RunningApp {
    explicit RunningApp(std::function<void(const QString& preferencesPath)> seedPreferences = {},
                        std::function<void(QuilloryApp::Options&)> adjustOptions = {});

    QString libraryPath() const { return root.filePath("library"); }
    QString preferencesPath() const { return root.filePath("preferences.json"); }

    // Waits until the window shows the workspace and its editor has come up, and the attachment
    // cleanup resumed at start-up has finished: left running, it could still be suspended when the
    // test ends, with no event loop left to resume it.
    WorkspaceScopedApp* shownWorkspace() const;

    // The prompt's stored text as the library file holds it: read through the program's own
    // connection while it has the file open, on a connection of its own otherwise.
    std::optional<QString> storedText(const QString& dialogId) const;

    TemporaryStorageRoot root;
    std::unique_ptr<AppWindow> window;
    QuilloryApp* app = nullptr;
};

} // namespace testing
} // namespace quillory
