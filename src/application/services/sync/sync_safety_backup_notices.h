#pragma once

#include <QObject>
#include <QString>

namespace quillory {

// Tells whoever shows it that sync wrote a safety backup of the library before applying deletes
// that take much of it, and where the backup lies, so the library can be imported back.
class SyncSafetyBackupNotices final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void report(const QString& archivePath, qint64 deletedTasksAndPrompts, qint64 libraryTasksAndPrompts)
    {
        emit written(archivePath, deletedTasksAndPrompts, libraryTasksAndPrompts);
    }

signals:
    void written(const QString& archivePath, qint64 deletedTasksAndPrompts, qint64 libraryTasksAndPrompts);
};

} // namespace quillory
