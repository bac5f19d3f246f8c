/*
 * Draws two 64-bit numbers for each id, overwrites the version and variant bits, and prints them
 * as hyphenated hex.
 */
#include "support/seeded_id_generator.h"

namespace quillory::testing {

QString SeededIdGenerator::newId()
{
    quint64 high = random_();
    quint64 low = random_();
    // Version 4 and the RFC 4122 variant, like the real generator's ids.
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // Zero padding keeps each half at 16 digits, which the fixed cuts below depend on.
    const QString hex = QStringLiteral("%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0'));
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
           hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

} // namespace quillory::testing
