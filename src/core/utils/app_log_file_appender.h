#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory {

// The file operations behind the log file: appending with size-based rotation into numbered
// archives (quillory.log -> quillory.1.log -> quillory.2.log -> quillory.3.log -> deleted).
// Blocking; the file sink runs it on its own thread, one call at a time.
class AppLogFileAppender {
public:
    static constexpr qint64 kMaxFileBytes = 1'048'576;
    static constexpr int kArchiveCount = 3;

    explicit AppLogFileAppender(QString liveFilePath);

    const QString& liveFilePath() const { return liveFilePath_; }

    // Recreates the directory when missing, rotates first when the live file would grow beyond
    // kMaxFileBytes (so an entry larger than that still lands whole in a fresh file), then appends
    // and syncs to disk. Returns the first problem met, or nothing when all went well.
    std::optional<QString> append(const QByteArray& bytes) const;
    // Drops the oldest archive, shifts the others up by one and makes the live file archive 1.
    // Returns the first problem met; later steps are still tried.
    std::optional<QString> rotate() const;

    QString archivePath(int number) const { return archivePath(liveFilePath_, number); }
    // "." and the number before the file name's extension ("quillory.log", 1 -> "quillory.1.log"),
    // or appended when the name has none.
    static QString archivePath(const QString& liveFilePath, int number);

private:
    QString liveFilePath_;
};

} // namespace quillory
