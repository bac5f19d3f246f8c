#include "app/app_home.h"
#include "app/app_window.h"
#include "app/quillory_app.h"
#include "app/storage_scoped_app.h"
#include "app/wait_until_storage_scope_idle.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/async_gate.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "support/kept_pictures.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Share of the pixels in the middle third of the picture that differ from the window colour.
double markedShareOfCentre(const QImage& image, const QColor& background)
{
    int marked = 0;
    int total = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
        for (int x = image.width() / 3; x < 2 * image.width() / 3; ++x) {
            ++total;
            if (image.pixelColor(x, y) != background) {
                ++marked;
            }
        }
    }
    return static_cast<double>(marked) / total;
}

TEST(AppShellScreensTest, ShowsTheLoadingScreenUntilTheRootIsResolvedThenTheWorkspace)
{
    testing::TemporaryStorageRoot root;
    // A gate rather than QTimer::timeout: awaiting that signal through QCoro binds the signal's
    // private tag, which Qt passes as a null pointer, to a reference.
    const std::shared_ptr<AsyncGate> rootResolved = AsyncGate::create();

    QuilloryApp::Options options;
    options.preferences = std::make_unique<JsonFilePreferenceStore>(root.filePath("preferences.json"));
    options.loadStorageLayout = [&]() -> QCoro::Task<AppStorageLayout> {
        co_await rootResolved->wait();
        QDir().mkpath(root.filePath("library"));
        co_return AppStorageLayout(root.filePath("library"));
    };
    options.brightness = [] { return PlatformBrightness::dark; };
    options.clock = &SystemClock::shared();
    options.timers = &QtTimerFactory::shared();
    AppWindow window;
    auto* app = new QuilloryApp(std::move(options));
    window.setRootView(app);
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor background = app->shell().palette().color(QPalette::Window);

    // Let the indicator turn a little so that its arc is drawn.
    QTest::qWait(50);
    ASSERT_NE(qobject_cast<AppLoadingScreen*>(app->shell().home().currentScreen()), nullptr);
    const QImage loading = window.grab().toImage();
    testing::keepPictureToLookAt(loading, QStringLiteral("quillory-shell-loading.png"));
    const double loadingInk = markedShareOfCentre(loading, background);
    EXPECT_GT(loadingInk, 0.0);
    EXPECT_LT(loadingInk, 0.05);
    EXPECT_EQ(loading.pixelColor(10, 10), background);

    rootResolved->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->shell().home().storageScopedApp() != nullptr; }, 10000));
    ASSERT_TRUE(testing::waitUntilStorageScopeIdle(*app->shell().home().storageScopedApp()));
    auto* workspaceApp = app->findChild<WorkspaceScopedApp*>("workspaceScopedApp");
    ASSERT_NE(workspaceApp, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceApp->controller().isReady(); }, 10000));
    QTest::qWait(20);
    const QImage workspace = window.grab().toImage();
    testing::keepPictureToLookAt(workspace, QStringLiteral("quillory-shell-workspace.png"));
    EXPECT_GT(markedShareOfCentre(workspace, background), loadingInk);
    // The workspace's panels stand 10 px in from the window's edges, on the themed background.
    EXPECT_NE(workspace.pixelColor(4, 4), workspace.pixelColor(150, 300));
}

} // namespace
} // namespace quillory
