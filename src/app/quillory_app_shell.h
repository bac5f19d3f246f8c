#pragma once

#include "app/storage_layout_state.h"

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace quillory {

class AppHome;
class AppToastHost;
class ApplicationScope;

// The application frame: applies the chosen theme to the window and follows its changes, lays
// the toast overlay over every screen, resolves the storage root once, and owns the reload of local
// data: two generation counters whose increase discards the storage scope and everything below
// it and builds it anew over the same storage root.
class QuilloryAppShell final : public QWidget {
    Q_OBJECT

public:
    using StorageLayoutLoader = std::function<QCoro::Task<AppStorageLayout>()>;

    // With `bootstrapError` the storage root is not resolved at all: the error screen shows it.
    QuilloryAppShell(ApplicationScope& scope, StorageLayoutLoader loadStorageLayout,
                     std::optional<QString> bootstrapError, QWidget* parent = nullptr);
    ~QuilloryAppShell() override;

    const StorageLayoutState& storageLayoutState() const { return layoutState_; }
    int storageScopeGeneration() const { return storageScopeGeneration_; }
    int localDataGeneration() const { return localDataGeneration_; }
    AppHome& home() const { return *home_; }

    // Rebuilds everything below the storage root with new services and a new database connection.
    void reloadLocalData();
    // The platform switched between light and dark.
    void didChangePlatformBrightness();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resolveStorageLayout(StorageLayoutLoader loadStorageLayout);
    void rebuildHome();

    ApplicationScope& scope_;
    StorageLayoutState layoutState_;
    int storageScopeGeneration_ = 0;
    int localDataGeneration_ = 0;
    AppHome* home_;
    AppToastHost* toastHost_;
};

} // namespace quillory
