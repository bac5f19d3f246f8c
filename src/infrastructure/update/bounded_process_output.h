#pragma once

#include <QByteArray>
#include <QString>

namespace quillory {

// The start of what a process wrote on one stream: at most `limit` bytes are kept, the rest is
// read and dropped, so an updater that prints without end cannot fill the memory.
class BoundedProcessOutput {
public:
    static constexpr qsizetype defaultLimit = 16384;

    explicit BoundedProcessOutput(qsizetype limit = defaultLimit)
        : limit_(limit)
    {
    }

    void append(const QByteArray& bytes);

    // The kept bytes as UTF-8, malformed sequences replaced.
    QString text() const { return QString::fromUtf8(kept_); }
    const QByteArray& bytes() const { return kept_; }
    bool truncated() const { return truncated_; }

private:
    qsizetype limit_;
    QByteArray kept_;
    bool truncated_ = false;
};

} // namespace quillory
