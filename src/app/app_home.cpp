/*
 * Turns the storage state into the one screen the window shows: a resolved layout wins over an
 * error, and with neither the loading screen stands. Each update compares the wanted screen with
 * the one showing, so a repeated state leaves it alone. A swap empties the stack before the next
 * screen goes in.
 */
#include "app/app_home.h"

#include "app/application_scope.h"
#include "app/storage_scoped_app.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"

#include <QStackedLayout>

namespace quillory {

AppHome::AppHome(ApplicationScope& scope, std::function<void()> onReloadLocalData, QWidget* parent)
    : QWidget(parent)
    , scope_(scope)
    , onReloadLocalData_(std::move(onReloadLocalData))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("appHome"));
}

void AppHome::update(const StorageLayoutState& state, int storageScopeGeneration, int localDataGeneration)
{
    if (state.layout) {
        // With generation 4 on screen, another update with 4 keeps it and 5 rebuilds it; coming
        // back from the error screen rebuilds even at 4.
        if (showing_ != Showing::storage || shownGeneration_ != storageScopeGeneration) {
            // The old scope goes first, so its database is closed before the new one opens.
            show(nullptr, Showing::nothing);
            show(new StorageScopedApp(scope_, *state.layout, storageScopeGeneration, localDataGeneration,
                                      onReloadLocalData_),
                 Showing::storage);
            shownGeneration_ = storageScopeGeneration;
        }
    } else if (state.error) {
        if (showing_ != Showing::error) {
            show(new AppBootstrapErrorScreen(*state.error), Showing::error);
        }
    } else if (showing_ != Showing::loading) {
        show(new AppLoadingScreen, Showing::loading);
    }
}

void AppHome::show(QWidget* screen, Showing showing)
{
    while (stack_->count() > 0) {
        QWidget* previous = stack_->widget(0);
        stack_->removeWidget(previous);
        // removeWidget leaves the widget alive; deleteLater would let the old scope overlap the
        // next one.
        delete previous;
    }
    showing_ = showing;
    if (screen != nullptr) {
        stack_->addWidget(screen);
        stack_->setCurrentWidget(screen);
    }
}

QWidget* AppHome::currentScreen() const
{
    return stack_->currentWidget();
}

StorageScopedApp* AppHome::storageScopedApp() const
{
    // Null while the loading or error screen shows.
    return qobject_cast<StorageScopedApp*>(stack_->currentWidget());
}

} // namespace quillory
