#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace quillory {

class DatabaseConnection;

// Calls `onChange` on the main thread whenever a committed write of `database` changed one of
// `tables`. Destroying the subscription disconnects it.
class TableChangeSubscription : public QObject {
    Q_OBJECT

public:
    TableChangeSubscription(DatabaseConnection& database, QSet<QString> tables, std::function<void()> onChange);

    const QSet<QString>& tables() const { return tables_; }

private:
    QSet<QString> tables_;
    std::function<void()> onChange_;
};

} // namespace quillory
