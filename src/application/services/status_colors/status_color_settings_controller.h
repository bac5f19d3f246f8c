#pragma once

#include "application/services/status_colors/status_color_palette.h"

#include <QObject>

namespace quillory {

class StatusColorPreferencesStore;

// The palette every view colours statuses with, and the edits of the status colour screen.
// Each change is shown (changed()) before it is written, so a failing write reaches the caller
// after the new palette is already on screen.
class StatusColorSettingsController final : public QObject {
    Q_OBJECT

public:
    explicit StatusColorSettingsController(StatusColorPreferencesStore& store, QObject* parent = nullptr);

    const StatusColorPalette& palette() const { return palette_; }
    bool isRestored() const { return restored_; }

    // Takes the stored palette; the first restore always announces itself.
    void restore();
    // Shows a colour without storing it (while the picker is being dragged).
    void previewStatusColor(const QString& status, qint64 color);
    void persistPalette();
    void resetStatusColor(const QString& status);
    void resetAll();

signals:
    void changed();

private:
    // Takes `next` and announces it; false when nothing changed.
    bool take(const StatusColorPalette& next);

    StatusColorPreferencesStore& store_;
    StatusColorPalette palette_ = StatusColorPalette::defaults();
    bool restored_ = false;
};

} // namespace quillory
