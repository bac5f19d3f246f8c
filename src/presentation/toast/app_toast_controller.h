#pragma once

#include "presentation/toast/app_toast_entry.h"

#include <QObject>

#include <memory>
#include <optional>

namespace quillory {

class SingleShotTimer;
class TimerFactory;

// The program's one toast channel. Toasts do not queue: a new one replaces the one shown, and each
// hides itself after its duration.
class AppToastController final : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 5000;

    // The instance of the process, created on first use and never destroyed.
    static AppToastController& instance();

    explicit AppToastController(TimerFactory& timers, QObject* parent = nullptr);
    ~AppToastController() override;

    const std::optional<AppToastEntry>& current() const { return current_; }

    // Shows the trimmed message; a blank message changes nothing, not even the running timer.
    void show(const QString& message, int durationMs = defaultDurationMs, AppToastTone tone = AppToastTone::info);
    void clear(bool notify = true);

signals:
    void changed();

private:
    TimerFactory& timers_;
    std::unique_ptr<SingleShotTimer> hideTimer_;
    std::optional<AppToastEntry> current_;
    int nextId_ = 0;
};

} // namespace quillory
