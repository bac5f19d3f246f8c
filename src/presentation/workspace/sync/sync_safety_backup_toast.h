#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace quillory {

class AppToastController;
class SyncSafetyBackupNotices;

// Tells the user, over the workspace, that sync saved the library before applying deletes that
// take much of it, and where the backup lies. Toasts do not queue, so when another toast takes its
// place (the outcome of the "Sync now" that pulled the deletes) it is shown again once that one
// has gone.
class SyncSafetyBackupToast final : public QObject {
    Q_OBJECT

public:
    static constexpr int durationMs = 15'000;

    SyncSafetyBackupToast(SyncSafetyBackupNotices& notices, QWidget& screen);

    static QString message(const QString& archivePath, qint64 deletedTasksAndPrompts, qint64 libraryTasksAndPrompts);

private:
    void show(const QString& message);
    void onToastChanged();

    AppToastController& toasts_;
    QPointer<QWidget> screen_;
    // The notice shown (set once it is on screen), while it may still be displaced before its time.
    std::optional<QString> shown_;
    int shownId_ = -1;
    bool displaced_ = false;
};

} // namespace quillory
