#pragma once

#include "core/quillory_error.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace quillory {

// A save the test finishes by hand: it completes (or fails) when `finish` is emitted.
class PendingSaves final : public QObject {
    Q_OBJECT

public:
    QCoro::Task<> save(QString value)
    {
        received.append(value);
        QPointer<PendingSaves> self(this);
        auto finished = qCoro(this, &PendingSaves::finish);
        co_await std::move(finished);
        if (self != nullptr && self->fail) {
            throw QuilloryError(QStringLiteral("disk full"));
        }
    }

    QStringList received;
    bool fail = false;

signals:
    void finish();
};

} // namespace quillory
