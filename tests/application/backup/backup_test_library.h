#pragma once

#include "core/id_generator.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "support/manual_clock.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <quazip/quacrc32.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <memory>
#include <vector>

namespace quillory::testing {

// Records what the process's logger (the one the storage services write to) logs while it lives.
class ProcessLogRecording {
public:
    ProcessLogRecording()
        : entries_(RecordingAppLogSink::attachTo(AppLogger::instance()))
    {
        QCoro::waitFor(AppLogger::instance().initialize());
    }
    ~ProcessLogRecording()
    {
        QCoro::waitFor(AppLogger::instance().close());
        AppLogger::instance().setSinkFactory({});
    }
    ProcessLogRecording(const ProcessLogRecording&) = delete;
    ProcessLogRecording& operator=(const ProcessLogRecording&) = delete;

    // The warnings and errors logged since the last clear(), once queued log calls have arrived.
    std::vector<AppLogEntry> failures() const
    {
        QCoreApplication::processEvents();
        std::vector<AppLogEntry> found;
        for (const AppLogEntry& entry : *entries_) {
            if (entry.level >= AppLogLevel::warning) {
                found.push_back(entry);
            }
        }
        return found;
    }
    void clear() const
    {
        QCoreApplication::processEvents();
        entries_->clear();
    }

private:
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
};

// A library whose storage root is a folder inside a private parent, as in the application: the
// parent holds the restore marker and the import's work folders.
class BackupTestLibrary {
public:
    explicit BackupTestLibrary(const QString& rootName = QStringLiteral("Quillory"))
        : layout_(parent_.filePath(rootName))
        , database_(std::make_unique<AppDatabase>(layout_.databaseFilePath(), clock_))
    {
        QDir().mkpath(layout_.attachmentsDirectoryPath());
        exec(QStringLiteral("SELECT 1"));
    }

    const AppStorageLayout& layout() const { return layout_; }
    QString parentPath() const { return parent_.path(); }
    QString rootPath() const { return layout_.appRootPath(); }
    AppDatabase& database() { return *database_; }
    ManualClock& clock() { return clock_; }

    void exec(const QString& sql)
    {
        runToCompletion(
            database_->write<void>([sql](WriteContext& context) { context.connection().executeScript(sql); }));
    }
    qint64 scalar(const QString& sql)
    {
        return runToCompletion(database_->read<qint64>(
            [sql](SqliteConnection& connection) { return std::get<qint64>(*connection.queryScalar(sql)); }));
    }
    void writeFile(const QString& relativePath, const QByteArray& content) const
    {
        const QString path = QDir(rootPath()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    // A task with one prompt and its attachment file in a shard folder.
    void seedContent(const QString& prefix)
    {
        exec(QStringLiteral("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) VALUES "
                            "('%1-project', '%1', '%1', 1, 1);"
                            "INSERT INTO conversations (id, project_id, title, created_at, updated_at, "
                            "last_activity_at) VALUES ('%1-task', '%1-project', 'Task', 1, 1, 1);"
                            "INSERT INTO dialogs (id, conversation_id, draft_text, created_at, updated_at) VALUES "
                            "('%1-prompt', '%1-task', 'words of %1', 1, 1);")
                 .arg(prefix));
        writeFile(QStringLiteral("attachments/ab/%1.png").arg(prefix), QByteArray("png bytes of ") + prefix.toUtf8());
    }

private:
    TemporaryStorageRoot parent_;
    ManualClock clock_;
    AppStorageLayout layout_;
    std::unique_ptr<AppDatabase> database_;
};

// Every file and directory under `path` with its content, to tell whether a tree changed at all.
// SQLite's shared-memory index ("-shm") is left out: readers update it, and it holds no data. With
// `settledDatabase` the write-ahead log is left out too, for a database that was checkpointed and
// closed in between.
inline QMap<QString, QByteArray> treeContents(const QString& path, bool settledDatabase = false)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info(entry);
        if (entry.endsWith(QStringLiteral("-shm")) || (settledDatabase && entry.endsWith(QStringLiteral("-wal")))) {
            continue;
        }
        QByteArray content = QByteArrayLiteral("<dir>");
        if (info.isFile()) {
            QFile file(entry);
            file.open(QIODevice::ReadOnly);
            content = file.readAll();
        }
        contents.insert(QDir(path).relativeFilePath(entry), content);
    }
    return contents;
}

inline QStringList zipEntryNames(const QString& archivePath)
{
    QuaZip zip(archivePath);
    zip.open(QuaZip::mdUnzip);
    QStringList names;
    for (const QuaZipFileInfo64& info : zip.getFileInfoList64()) {
        names << info.name;
    }
    return names;
}

// One entry of a hand-made archive.
struct ZipEntry {
    QString name;
    QByteArray content;
    enum class Kind { file, directory, symbolicLink } kind = Kind::file;
    int method = 8;
};

inline void writeZip(const QString& archivePath, const std::vector<ZipEntry>& entries)
{
    QuaZip zip(archivePath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        throw std::runtime_error("cannot create the test archive");
    }
    for (const ZipEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        if (entry.kind == ZipEntry::Kind::symbolicLink) {
            info.externalAttr = (0120777u << 16);
        } else if (entry.kind == ZipEntry::Kind::directory) {
            info.externalAttr = (040755u << 16);
        } else {
            info.externalAttr = (0100644u << 16);
        }
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, info, nullptr, 0, entry.method, entry.method == 0 ? 0 : 6);
        file.write(entry.content);
        file.close();
    }
    zip.close();
}

// A ZIP bomb: `count` entries of `entryBytes` zero bytes each, the one compressed payload written
// raw again and again, so that making it costs nothing. `declaredBytes` is what each entry claims
// to expand to (a lying archive claims less).
inline void writeZipBomb(const QString& archivePath, const QByteArray& database, int count, qint64 entryBytes,
                         qint64 declaredBytes)
{
    const QByteArray zeros(entryBytes, '\0');
    const QByteArray zlib = qCompress(zeros, 9);
    // qCompress adds a length prefix and the zlib header and trailer around the raw deflate data.
    const QByteArray raw = zlib.mid(6, zlib.size() - 10);
    const quint32 crc = QuaCrc32().calculate(zeros);
    QuaZip zip(archivePath);
    zip.open(QuaZip::mdCreate);
    {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("A/data.sqlite")));
        file.write(database);
        file.close();
    }
    for (int index = 0; index < count; ++index) {
        QuaZipNewInfo info(QStringLiteral("A/attachments/zeros-%1").arg(index));
        info.uncompressedSize = static_cast<ulong>(declaredBytes);
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, 9, true);
        file.write(raw);
        file.close();
    }
    zip.close();
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace quillory::testing
