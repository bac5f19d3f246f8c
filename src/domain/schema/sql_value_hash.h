#pragma once

#include "domain/schema/sql_value.h"

#include <QHashFunctions>

namespace quillory {

// Hash of one bound value, combined into `seed`; NULL hashes as its own marker.
inline std::size_t hashSqlValue(const SqlValue& value, std::size_t seed)
{
    const std::size_t kind = value.index();
    if (const auto* number = std::get_if<qint64>(&value)) {
        return qHashMulti(seed, kind, *number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return qHashMulti(seed, kind, *real);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return qHashMulti(seed, kind, *text);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return qHashMulti(seed, kind, *bytes);
    }
    return qHashMulti(seed, kind);
}

} // namespace quillory
