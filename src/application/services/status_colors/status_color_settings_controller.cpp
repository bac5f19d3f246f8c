/*
 * Keeps the palette in memory and sends it to the store from persistPalette() or after a reset
 * that changed something. The edits go through take(), which assigns before it emits, so a slot
 * that reads palette() already sees the new colours.
 */
#include "application/services/status_colors/status_color_settings_controller.h"

#include "application/services/status_colors/status_color_preferences_store.h"

namespace quillory {

StatusColorSettingsController::StatusColorSettingsController(StatusColorPreferencesStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
}

void StatusColorSettingsController::restore()
{
    const auto stored = store_.read();
    // The restored_ test lets the first call announce even when the stored palette equals the
    // defaults held since construction.
    const bool changedState = !restored_ || stored != palette_;
    palette_ = stored;
    restored_ = true;
    if (changedState) {
        emit changed();
    }
}

void StatusColorSettingsController::previewStatusColor(const QString& status, qint64 color)
{
    take(palette_.copyWithStatus(status, color));
}

void StatusColorSettingsController::persistPalette()
{
    store_.write(palette_);
}

void StatusColorSettingsController::resetStatusColor(const QString& status)
{
    if (take(palette_.resetStatus(status))) {
        store_.write(palette_);
    }
}

void StatusColorSettingsController::resetAll()
{
    if (take(StatusColorPalette::defaults())) {
        store_.write(palette_);
    }
}

bool StatusColorSettingsController::take(const StatusColorPalette& next)
{
    if (next == palette_) {
        return false;
    }
    palette_ = next;
    emit changed();
    return true;
}

} // namespace quillory
