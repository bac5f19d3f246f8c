#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace quillory {

class IdGenerator;

class StorageScope;

// Everything that belongs to one storage root and one generation of local data. It owns the
// storage scope; the screen under it waits for the library database to open, then shows the
// workspace (for now its placeholder), or the storage error screen when the database fails.
class StorageScopedApp final : public QWidget {
    Q_OBJECT

public:
    StorageScopedApp(IdGenerator& idGenerator, const AppStorageLayout& layout, int storageScopeGeneration,
                     int localDataGeneration, std::function<void()> onReloadLocalData, QWidget* parent = nullptr);
    ~StorageScopedApp() override;

    StorageScope& scope() { return *scope_; }
    int localDataGeneration() const { return localDataGeneration_; }
    // True once the database has answered (open) or failed.
    bool isSettled() const { return settled_; }

signals:
    void settled();

private:
    void openLibrary();
    void show(QWidget* screen);

    std::unique_ptr<StorageScope> scope_;
    int localDataGeneration_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    bool settled_ = false;
};

} // namespace quillory
