#pragma once

#include "app/storage_layout_state.h"

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace quillory {

class ApplicationScope;
class StorageScopedApp;

// The home of the window: the loading screen while the storage root is resolved, the storage
// error screen when that failed, and otherwise the storage-scoped app. A new storage-scope
// generation discards the storage-scoped app with everything in it and builds it anew.
class AppHome final : public QWidget {
    Q_OBJECT

public:
    AppHome(ApplicationScope& scope, std::function<void()> onReloadLocalData, QWidget* parent = nullptr);

    void update(const StorageLayoutState& state, int storageScopeGeneration, int localDataGeneration);

    QWidget* currentScreen() const;
    StorageScopedApp* storageScopedApp() const;

private:
    enum class Showing { nothing, loading, error, storage };

    void show(QWidget* screen, Showing showing);

    ApplicationScope& scope_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    Showing showing_ = Showing::nothing;
    int shownGeneration_ = -1;
};

} // namespace quillory
