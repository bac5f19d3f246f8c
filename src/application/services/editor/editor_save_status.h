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
    // While the last write failed, the sentence that tells the user why; else empty.
    const QString& lastError() const { return lastError_; }

    void report(Outcome outcome, const QString& error = QString())
    {
        const bool startsFailing = outcome == Outcome::failed && lastOutcome_ != Outcome::failed;
        lastOutcome_ = outcome;
        lastError_ = outcome == Outcome::failed ? error : QString();
        emit finished();
        if (startsFailing) {
            emit failingStarted(lastError_);
        }
    }

signals:
    // A write ended, well or not.
    void finished();
    // The first write that failed after one that succeeded: views say why, once, rather than at
    // every keystroke that fails again.
    void failingStarted(const QString& reason);

private:
    Outcome lastOutcome_ = Outcome::saved;
    QString lastError_;
};

} // namespace quillory
