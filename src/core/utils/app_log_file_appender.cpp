/*
 * Appends bytes to the live log file and moves it into numbered archives before it would outgrow
 * its limit. Each append opens the file anew, so a rotation just before it leaves no stale handle.
 * Problems come back as text and not as exceptions.
 */
#include "core/utils/app_log_file_appender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quillory {

AppLogFileAppender::AppLogFileAppender(QString liveFilePath)
    : liveFilePath_(std::move(liveFilePath))
{
}

std::optional<QString> AppLogFileAppender::append(const QByteArray& bytes) const
{
    const QFileInfo live(liveFilePath_);
    if (!QDir().mkpath(live.absolutePath())) {
        return QStringLiteral("could not create the log directory %1").arg(live.absolutePath());
    }
    std::optional<QString> problem;
    // The limit itself is allowed: 1,048,000 bytes plus 576 make 1,048,576 and stay, while one
    // byte more rotates.
    if (live.exists() && live.size() + bytes.size() > kMaxFileBytes) {
        // The problem is kept for the end, not returned here, so a failed rotation does not lose
        // the entry.
        problem = rotate();
    }

    QFile file(liveFilePath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return QStringLiteral("could not open %1: %2").arg(liveFilePath_, file.errorString());
    }
    // flush() hands Qt's buffer to the system; without it the fsync below would not cover these
    // bytes.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return QStringLiteral("could not write %1: %2").arg(liveFilePath_, file.errorString());
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        return QStringLiteral("could not sync %1").arg(liveFilePath_);
    }
#endif
    return problem;
}

std::optional<QString> AppLogFileAppender::rotate() const
{
    std::optional<QString> problem;
    const auto note = [&problem](const QString& text) {
        if (!problem) {
            problem = text;
        }
    };

    // QFile::rename does not overwrite an existing file, so each target must be vacated first: 3
    // is deleted, then 2 moves to 3, 1 to 2, and the live file to 1.
    const QString oldest = archivePath(kArchiveCount);
    if (QFileInfo::exists(oldest) && !QFile::remove(oldest)) {
        note(QStringLiteral("could not delete %1").arg(oldest));
    }
    for (int number = kArchiveCount - 1; number >= 1; --number) {
        const QString from = archivePath(number);
        if (QFileInfo::exists(from) && !QFile::rename(from, archivePath(number + 1))) {
            note(QStringLiteral("could not rename %1").arg(from));
        }
    }
    if (QFileInfo::exists(liveFilePath_) && !QFile::rename(liveFilePath_, archivePath(1))) {
        note(QStringLiteral("could not rename %1").arg(liveFilePath_));
    }
    return problem;
}

QString AppLogFileAppender::archivePath(const QString& liveFilePath, int number)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    const qsizetype nameStart = liveFilePath.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = liveFilePath.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('.') + QString::number(number);
    // A dot at the start of the name (".log") begins a hidden file's name, not an extension.
    if (dot <= nameStart) {
        // Also covers names without a dot, even below a dotted directory: "logs.d/app" has its dot
        // at 4 and its name at 7, giving "logs.d/app.1".
        return liveFilePath + suffix;
    }
    return liveFilePath.left(dot) + suffix + liveFilePath.mid(dot);
}

} // namespace quillory
