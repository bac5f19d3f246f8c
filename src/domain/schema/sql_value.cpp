/*
 * Turns a value into diagnostic text by visiting whichever alternative it holds.
 */
#include "domain/schema/sql_value.h"

namespace quillory {

QString sqlValueDebugText(const SqlValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(qint64 number) const { return QString::number(number); }
        // Seventeen significant digits are enough to read a double back exactly, so 0.1 shows as
        // 0.10000000000000001.
        QString operator()(double number) const { return QString::number(number, 'g', 17); }
        QString operator()(const QString& text) const { return text; }
        QString operator()(const QByteArray& bytes) const
        {
            return QStringLiteral("<blob %1 bytes>").arg(bytes.size());
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace quillory
