// Backup export and import against the standard tools on the same library, both sides of each
// pair timed in one loop:
//
//   BM_BackupExport    A library of 200 MB of attachment files (half random bytes like photos, half
//                      repetitive text like logs and notes) and a small database. "exporter":
//                      AppDataBackupExporter (snapshot, walk, DEFLATE, rename into place). Floor,
//                      "zip": "zip -r -q -6" of the same root (the level zlib uses by default).
//   BM_BackupImport    That archive into a fresh library. "importer": AppDataBackupImporter
//                      (checks, extraction, database check and migration, fingerprint, marker,
//                      swap). Floor, "unzip": "unzip -q" into an empty folder. Each side's target
//                      is made before its run and the last one removed, untimed.
//
// Times are wall-clock; each run of a side is one whole export or import. The aim for both ratios
// is at most 1.4. QUILLORY_BENCH_BACKUP_MB sets the attachment volume.
#include "application/services/account/current_account_source.h"
#include "application/services/backup/app_data_backup_importer.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "core/id_generator.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/posix_path.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "application_end.h"
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace quillory {
namespace {

constexpr qint64 kFileBytes = 2 * 1024 * 1024;

qint64 attachmentMegabytes()
{
    bool ok = false;
    const qint64 value = qEnvironmentVariableIntValue("QUILLORY_BENCH_BACKUP_MB", &ok);
    return ok && value > 0 ? value : 200;
}

void fillAttachments(const QString& root)
{
    QRandomGenerator random(42);
    const QByteArray line = "2025-01-01 12:00:00 prompt saved for the task list, with a few words of notes\n";
    const qint64 files = attachmentMegabytes() * 1024 * 1024 / kFileBytes;
    for (qint64 index = 0; index < files; ++index) {
        const QString shard = QStringLiteral("attachments/%1").arg(index % 16, 2, 16, QLatin1Char('0'));
        QDir().mkpath(PosixPath::join(root, shard));
        QByteArray content(kFileBytes, Qt::Uninitialized);
        if (index % 2 == 0) {
            random.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
        } else {
            for (qint64 at = 0; at < content.size(); at += line.size()) {
                content.replace(at, std::min<qint64>(line.size(), content.size() - at), line.constData(),
                                std::min<qint64>(line.size(), content.size() - at));
            }
        }
        QFile file(PosixPath::join(root, QStringLiteral("%1/file-%2.bin").arg(shard).arg(index)));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
}

// A library under <parent>/Quillory with its database open.
struct BenchLibrary {
    explicit BenchLibrary(const QString& parent)
        : root(PosixPath::join(parent, QStringLiteral("Quillory")))
        , database(std::make_unique<AppDatabase>(PosixPath::join(root, QStringLiteral("data.sqlite")), clock))
    {
        testing::runToCompletion(database->read<void>(
            [](SqliteConnection& connection) { connection.executeScript(QStringLiteral("SELECT 1;")); }));
    }
    testing::ManualClock clock;
    QString root;
    std::unique_ptr<AppDatabase> database;
};

struct Fixture {
    Fixture()
        : library(source.path())
    {
        fillAttachments(library.root);
        AppDataBackupExporter exporter(*library.database, AppStorageLayout(library.root), library.clock);
        archive = testing::runToCompletion(exporter.createBackupInDirectory(archives.path())).archivePath;
    }
    QTemporaryDir source;
    QTemporaryDir archives;
    BenchLibrary library;
    QString archive;
};

// Its database worker must stop before the application goes.
Fixture& fixture()
{
    static Fixture& shared = bench::keptUntilApplicationEnd(std::make_unique<Fixture>());
    return shared;
}

void runTool(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    }
}

void BM_BackupExport(benchmark::State& state)
{
    Fixture& shared = fixture();
    AppDataBackupExporter exporter(*shared.library.database, AppStorageLayout(shared.library.root),
                                   shared.library.clock);
    // Each side's archive goes with its folder at the end of its run, timed as well.
    const auto zip = [&shared] {
        QTemporaryDir destination;
        runTool(QStringLiteral("zip"),
                {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-6"),
                 destination.filePath(QStringLiteral("out.zip")), QStringLiteral("Quillory")},
                shared.source.path());
    };
    const auto exportBackup = [&shared, &exporter] {
        QTemporaryDir destination;
        shared.library.clock.advance(1000);
        testing::runToCompletion(exporter.createBackupInDirectory(destination.path()));
    };
    bench::PairedTiming timing(state, {{"zip", zip}, {"exporter", exportBackup}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
}

// A fresh library for one import, with the importer the program would use on it.
struct ImportTarget {
    ImportTarget(const CurrentAccountSource& account, IdGenerator& ids)
        : live(parent.path())
        , markers(AppStorageLayout(live.root))
        , importer(*live.database, AppStorageLayout(live.root), markers, account, ids, live.clock)
    {
    }
    QTemporaryDir parent;
    BenchLibrary live;
    LocalRestoreResetMarkerStore markers;
    AppDataBackupImporter importer;
};

void BM_BackupImport(benchmark::State& state)
{
    Fixture& shared = fixture();
    SignedOutAccountSource account;
    IdGenerator ids;
    // Each side's target is made before its run; emplacing the next removes the last.
    std::optional<QTemporaryDir> unzipped;
    std::optional<ImportTarget> imported;
    const auto unzip = [&] {
        runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), shared.archive}, unzipped->path());
    };
    const auto import = [&] { testing::runToCompletion(imported->importer.importBackupArchive(shared.archive)); };
    bench::PairedTiming timing(state, {{"unzip", unzip, [&] { unzipped.emplace(); }},
                                       {"importer", import, [&] { imported.emplace(account, ids); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
}

BENCHMARK(BM_BackupExport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BackupImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const bench::BenchmarkRatio exportRatio{"backup export next to zip -r", "BM_BackupExport", "exporter", 1.4};
const bench::BenchmarkRatio importRatio{"backup import next to unzip", "BM_BackupImport", "importer", 1.4};

} // namespace
} // namespace quillory
