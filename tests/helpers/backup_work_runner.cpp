// Runs one backup import or export on a library the way the program does, for tests that kill it
// part-way. It holds the library's single-instance lock as the program would and reports on its
// standard output how far it came:
//   backup_work_runner import <root> <archive> [<step to stop at>|hold]
//     prints "reached <step>" after each step of the import (the numbers of
//     AppDataBackupImporter::ImportStep), then "imported". At the step named it stops and waits to
//     be killed; with "hold" it keeps running after the import, holding the library.
//   backup_work_runner export <root> <destination folder>
//     prints "exported <archive path>".
// Exit code 0 when the work succeeded, 1 when it failed (the reason on standard error), 2 for
// wrong arguments.
#include "app/startup/single_instance_guard.h"
#include "application/services/account/current_account_source.h"
#include "application/services/backup/app_data_backup_importer.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/app_data_backup_exporter.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <cstdio>

namespace {

using quillory::AppDataBackupImporter;

[[noreturn]] void waitToBeKilled()
{
    while (true) {
        QThread::sleep(60);
    }
}

void say(const QString& line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

int runImport(quillory::AppDatabase& database, const quillory::AppStorageLayout& layout, const QString& archive,
              const QString& stop)
{
    quillory::LocalRestoreResetMarkerStore markers(layout);
    quillory::SignedOutAccountSource account;
    quillory::IdGenerator ids;
    AppDataBackupImporter::Seams seams;
    seams.reached = [stop](AppDataBackupImporter::ImportStep step) {
        const QString number = QString::number(static_cast<int>(step));
        say(QStringLiteral("reached ") + number);
        if (number == stop) {
            waitToBeKilled();
        }
    };
    AppDataBackupImporter importer(database, layout, markers, account, ids, quillory::SystemClock::shared(),
                                   std::move(seams));
    QCoro::waitFor(importer.importBackupArchive(archive));
    say(QStringLiteral("imported"));
    if (stop == QStringLiteral("hold")) {
        return QCoreApplication::exec();
    }
    return 0;
}

int runExport(quillory::AppDatabase& database, const quillory::AppStorageLayout& layout, const QString& destination)
{
    quillory::AppDataBackupExporter exporter(database, layout, quillory::SystemClock::shared());
    const quillory::AppDataBackupResult result = QCoro::waitFor(exporter.createBackupInDirectory(destination));
    say(QStringLiteral("exported ") + result.archivePath);
    QCoro::waitFor(database.close());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3 ||
        (arguments[0] != QStringLiteral("import") && arguments[0] != QStringLiteral("export"))) {
        return 2;
    }
    const quillory::AppStorageLayout layout(arguments[1]);
    quillory::SingleInstanceGuard guard(layout.appRootPath());
    if (guard.claim() != quillory::SingleInstanceGuard::Claim::acquired) {
        std::fprintf(stderr, "the library is held by another process\n");
        return 1;
    }
    quillory::AppDatabase database(layout.databaseFilePath(), quillory::SystemClock::shared());
    try {
        if (arguments[0] == QStringLiteral("import")) {
            return runImport(database, layout, arguments[2], arguments.value(3));
        }
        return runExport(database, layout, arguments[2]);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(quillory::exceptionText(std::current_exception())));
        return 1;
    }
}
