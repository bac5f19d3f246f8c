/*
 * Runs one single-shot timer per scheduled delay and restores the focus when it fires, if both
 * widgets still exist. Timers stay in timers_ until they fire or cancelAll stops them; both paths
 * delete them.
 */
#include "presentation/workspace/attachments/composer_focus_reasserter.h"

#include "presentation/workspace/attachments/attachment_import_flow.h"

namespace quillory {

ComposerFocusReasserter::ComposerFocusReasserter(QWidget* context, QWidget* focusTarget)
    : QObject(context)
    , context_(context)
    , focusTarget_(focusTarget)
{
}

ComposerFocusReasserter::~ComposerFocusReasserter()
{
    cancelAll();
}

void ComposerFocusReasserter::schedule(int delayMs)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timers_.append(timer);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timers_.removeOne(timer);
        // Deleted later, since the timer is still emitting its own timeout here.
        timer->deleteLater();
        if (!context_.isNull() && !focusTarget_.isNull()) {
            AttachmentImportFlow::restoreComposerFocus(context_, focusTarget_);
        }
    });
    timer->start(delayMs);
}

void ComposerFocusReasserter::cancelAll()
{
    for (QTimer* timer : std::as_const(timers_)) {
        timer->stop();
        timer->deleteLater();
    }
    timers_.clear();
}

std::function<void(int)> ComposerFocusReasserter::hook()
{
    // The returned function may outlive this object, so it holds a guarded pointer and then does
    // nothing.
    QPointer<ComposerFocusReasserter> self(this);
    return [self](int delayMs) {
        if (!self.isNull()) {
            self->schedule(delayMs);
        }
    };
}

} // namespace quillory
