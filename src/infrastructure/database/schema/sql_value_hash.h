#pragma once

#include "infrastructure/database/sqlite/sql_value.h"

#include <QHashFunctions>

namespace quillory {

// Hash of one bound value, combined into `seed`; NULL hashes as its own marker.
inline std::size_t hashSqlValue(const SqlValue& value, std::size_t seed)
{
    const QtPrivate::QHashCombine combine;
    seed = combine(seed, value.index());
    if (const auto* number = std::get_if<qint64>(&value)) {
        return combine(seed, *number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return combine(seed, *real);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return combine(seed, *text);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return combine(seed, *bytes);
    }
    return seed;
}

} // namespace quillory
