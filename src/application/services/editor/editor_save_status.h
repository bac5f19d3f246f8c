#pragma once

#include <QObject>
#include <QString>

namespace quillory {

// How the editor's last write of the composer ended. A write can fail on a disk error or be
// refused while a restore/reset holds the library; views must not call such text saved.
// Kept apart from the autosave, whose header moc cannot read.
class EditorSaveStatus final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { saved, failed };

    using QObject::QObject;

    Outcome lastOutcome() const { return lastOutcome_; }
    // The failure's message while the last write failed, else empty.
    const QString& lastError() const { return lastError_; }

    void report(Outcome outcome, const QString& error = QString())
    {
        lastOutcome_ = outcome;
        lastError_ = outcome == Outcome::failed ? error : QString();
        emit finished();
    }

signals:
    // A write ended, well or not.
    void finished();

private:
    Outcome lastOutcome_ = Outcome::saved;
    QString lastError_;
};

} // namespace quillory
