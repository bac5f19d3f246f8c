#include "application/services/status_colors/preference_status_color_preferences_store.h"

#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>

namespace quillory {
namespace {

// Keeps each entry whose value is a number, truncated to an integer; none when a number cannot be
// turned into one, in which case the whole stored value counts as unreadable.
std::optional<std::map<QString, qint64>> readColors(const nlohmann::ordered_json& object)
{
    // Only the low 32 bits of a colour matter, so larger numbers are reduced to them.
    constexpr double colorRange = 4294967296.0;
    std::map<QString, qint64> colors;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_number()) {
            continue;
        }
        qint64 color = 0;
        if (value.is_number_unsigned()) {
            color = static_cast<qint64>(value.get<std::uint64_t>() & 0xFFFFFFFFu);
        } else if (value.is_number_integer()) {
            color = value.get<qint64>();
        } else {
            const double number = value.get<double>();
            if (!std::isfinite(number)) {
                return std::nullopt;
            }
            color = static_cast<qint64>(std::fmod(std::trunc(number), colorRange));
        }
        colors[QString::fromStdString(key)] = color;
    }
    return colors;
}

} // namespace

StatusColorPalette PreferenceStatusColorPreferencesStore::read()
{
    const auto text = preferences_.getString(storageKey);
    if (!text || text->isEmpty()) {
        return StatusColorPalette::defaults();
    }
    const QByteArray bytes = text->toUtf8();
    const auto parsed = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!parsed.is_object()) {
        return StatusColorPalette::defaults();
    }
    const auto colors = readColors(parsed);
    return colors ? StatusColorPalette::fromMap(*colors) : StatusColorPalette::defaults();
}

void PreferenceStatusColorPreferencesStore::write(const StatusColorPalette& palette)
{
    auto object = nlohmann::ordered_json::object();
    for (const auto& [status, color] : palette.entries()) {
        object[status.toStdString()] = color;
    }
    preferences_.setString(storageKey, QString::fromStdString(object.dump()));
}

} // namespace quillory
