/*
 * Saves one window placement per presentation mode as JSON text and reads it back strictly. A
 * single absent, mistyped or out-of-range member makes read() give none for the whole placement,
 * and the coordinator then uses the window's present one. write() applies the same bounds check,
 * so it does not save bounds that read() would reject.
 */
#include "application/services/window_placement/preference_window_placement_store.h"

#include "application/services/window_placement/window_bounds.h"
#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace quillory {
namespace {

// Gives none when the member is absent, is not a JSON number (the text "800" does not count) or is
// not finite as a double.
std::optional<double> finiteNumber(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString PreferenceWindowPlacementStore::storageKeyFor(AppPresentationMode mode)
{
    // The notepad's key, for example, is "app.windowPlacement.v1.notepad". A changed mode name
    // would leave the placements saved so far unread.
    return QStringLiteral("app.windowPlacement.v1.") + appPresentationModeName(mode);
}

std::optional<WindowPlacement> PreferenceWindowPlacementStore::read(AppPresentationMode mode)
{
    const auto text = preferences_.getString(storageKeyFor(mode));
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    const QByteArray bytes = text->toUtf8();
    // The last argument turns parse exceptions off: broken JSON yields a discarded value, which is
    // not an object and so ends in the check below.
    const auto object = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto left = finiteNumber(object, "left");
    const auto top = finiteNumber(object, "top");
    const auto width = finiteNumber(object, "width");
    const auto height = finiteNumber(object, "height");
    const auto maximized = object.find("maximized");
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0 || maximized == object.end() ||
        !maximized->is_boolean()) {
        return std::nullopt;
    }
    const QRectF bounds(*left, *top, *width, *height);
    if (!isValidWindowBounds(bounds)) {
        return std::nullopt;
    }
    return WindowPlacement{bounds, maximized->get<bool>()};
}

void PreferenceWindowPlacementStore::write(AppPresentationMode mode, const WindowPlacement& placement)
{
    // Returning here leaves the mode's earlier entry as it was.
    if (!isValidWindowBounds(placement.bounds)) {
        return;
    }
    // The ordered type keeps members in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["left"] = placement.bounds.left();
    object["top"] = placement.bounds.top();
    object["width"] = placement.bounds.width();
    object["height"] = placement.bounds.height();
    object["maximized"] = placement.maximized;
    preferences_.setString(storageKeyFor(mode), QString::fromStdString(object.dump()));
}

} // namespace quillory
