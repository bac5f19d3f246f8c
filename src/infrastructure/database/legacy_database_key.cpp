/*
 * Turns configured text into an optional key, with one check deciding whether the text is kept.
 */
#include "infrastructure/database/legacy_database_key.h"

#include <algorithm>

// Set by the build (CMake cache variable QUILLORY_LEGACY_DATABASE_KEY); empty means no key.
#ifndef QUILLORY_LEGACY_DATABASE_KEY
#define QUILLORY_LEGACY_DATABASE_KEY ""
#endif

namespace quillory {

LegacyDatabaseKey LegacyDatabaseKey::fromBuildSetting()
{
    return LegacyDatabaseKey(QString::fromLatin1(QUILLORY_LEGACY_DATABASE_KEY));
}

LegacyDatabaseKey::LegacyDatabaseKey(const QString& hexKey)
{
    // Rejected text raises no error: hexKey_ stays empty, and the converter then refuses an
    // encrypted file for want of a key.
    if (isWellFormed(hexKey)) {
        hexKey_ = hexKey;
    }
}

bool LegacyDatabaseKey::isWellFormed(const QString& hexKey)
{
    constexpr qsizetype keyDigits = 64;
    // No case folding: 64 digits with a single 'A' among them fail.
    return hexKey.size() == keyDigits && std::all_of(hexKey.cbegin(), hexKey.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

} // namespace quillory
