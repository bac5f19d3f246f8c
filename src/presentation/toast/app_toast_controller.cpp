/*
 * Holds at most one toast and the timer that ends it. Listeners learn of a change through
 * changed() and then read current(); the timer is made for the first toast and restarted for later
 * ones.
 */
#include "presentation/toast/app_toast_controller.h"

#include "core/utils/text_normalizer.h"
#include "core/utils/timer_factory.h"

namespace quillory {

AppToastController& AppToastController::instance()
{
    static auto* controller = new AppToastController(QtTimerFactory::shared());
    return *controller;
}

AppToastController::AppToastController(TimerFactory& timers, QObject* parent)
    : QObject(parent)
    , timers_(timers)
{
}

AppToastController::~AppToastController() = default;

void AppToastController::show(const QString& message, int durationMs, AppToastTone tone)
{
    const QString trimmed = TextNormalizer::trim(message);
    if (trimmed.isEmpty()) {
        return;
    }
    // The old toast's countdown must not run on and clear the new one.
    if (hideTimer_) {
        hideTimer_->stop();
    }
    current_ = AppToastEntry{nextId_++, trimmed, tone};
    emit changed();
    if (!hideTimer_) {
        hideTimer_ = timers_.createSingleShot([this] { clear(); });
    }
    hideTimer_->start(durationMs);
}

void AppToastController::clear(bool notify)
{
    if (hideTimer_) {
        hideTimer_->stop();
    }
    // With no toast held, a repeated clear emits nothing.
    if (!current_) {
        return;
    }
    current_.reset();
    if (notify) {
        emit changed();
    }
}

} // namespace quillory
