#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The compatibility key of library files that earlier versions kept encrypted: 32 bytes, handed to
// SQLite as 64 lower-case hexadecimal digits. The key is not part of the sources; a build that
// must open such files sets QUILLORY_LEGACY_DATABASE_KEY. Any other text counts as no key.
//
// The key is a secret: it is never logged or shown.
class LegacyDatabaseKey {
public:
    // The key configured for this build, if any.
    static LegacyDatabaseKey fromBuildSetting();
    static LegacyDatabaseKey none() { return LegacyDatabaseKey(QString()); }

    explicit LegacyDatabaseKey(const QString& hexKey);

    // The 64 hexadecimal digits, or none when no well-formed key was given.
    const std::optional<QString>& currentHexKey() const { return hexKey_; }

    // Exactly 64 characters of 0-9 and a-f: the only text that may be placed into a key pragma.
    static bool isWellFormed(const QString& hexKey);

private:
    std::optional<QString> hexKey_;
};

} // namespace quillory
