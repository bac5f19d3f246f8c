#pragma once

#include <QObject>

#include <memory>

namespace quillory {

class AppDatabase;
class Clock;
class PendingMutationRepository;
template <class T> class QueryWatch;

// How many local changes wait to be pushed: the outbox rows that are queued, scheduled for a retry,
// claimed or blocked (failed ones never go by themselves, so they are not counted). Zero until the
// first count arrives; a count that cannot be read keeps the last one and is logged.
class PendingSyncCount final : public QObject {
    Q_OBJECT

public:
    PendingSyncCount(AppDatabase& database, const Clock& clock, QObject* parent = nullptr);
    ~PendingSyncCount() override;

    qint64 count() const { return count_; }

signals:
    void changed();

private:
    std::unique_ptr<PendingMutationRepository> outbox_;
    std::unique_ptr<QueryWatch<qint64>> watch_;
    qint64 count_ = 0;
};

} // namespace quillory
