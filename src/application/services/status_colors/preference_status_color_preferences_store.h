#pragma once

#include "application/services/status_colors/status_color_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The palette as a JSON object text under "workspace.statusColors", e.g.
// {"DRAFT":4283127139,"OPEN":4280640491,...}, the codes in palette order.
class PreferenceStatusColorPreferencesStore final : public StatusColorPreferencesStore {
public:
    static inline const QString storageKey = QStringLiteral("workspace.statusColors");

    explicit PreferenceStatusColorPreferencesStore(PreferenceStore& preferences)
        : preferences_(preferences)
    {
    }

    StatusColorPalette read() override;
    void write(const StatusColorPalette& palette) override;

private:
    PreferenceStore& preferences_;
};

} // namespace quillory
