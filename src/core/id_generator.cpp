/*
 * Draws 128 random bits, stamps the UUID version and variant into them and writes them as grouped
 * hex digits. The second generator throws instead.
 */
#include "core/id_generator.h"

#include "core/quillory_error.h"

#include <QRandomGenerator>

#include <array>

namespace quillory {

QString IdGenerator::newId()
{
    // QRandomGenerator::system() draws from the operating system's secure source.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Splits each word low byte first: index 5 takes words[1] shifted right by 8.
        bytes[index] = static_cast<unsigned char>(words[index / 4] >> ((index % 4) * 8));
    }
    // Forces the version digit to 4 and keeps the low four random bits: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // Sets the top two bits to 10, so this digit is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    static constexpr char kHex[] = "0123456789abcdef";
    QString text;
    text.reserve(36);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Dashes before these bytes give groups of 8-4-4-4-12 digits.
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text.append(QLatin1Char('-'));
        }
        text.append(QLatin1Char(kHex[bytes[index] >> 4]));
        text.append(QLatin1Char(kHex[bytes[index] & 0x0F]));
    }
    return text;
}

QString NonGeneratingIdGenerator::newId()
{
    throw UnsupportedOperationError(QStringLiteral("Snapshot appliers do not generate ids."));
}

} // namespace quillory
