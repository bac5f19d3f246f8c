#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quillory {

// Gives the composer its focus back a few times after the photo picker closed: a native picker
// window can take the focus again while it animates away. Owned by the composer panel, which
// cancels pending re-asserts before it opens the picker again and when it goes away.
class ComposerFocusReasserter final : public QObject {
    Q_OBJECT

public:
    ComposerFocusReasserter(QWidget* context, QWidget* focusTarget);
    ~ComposerFocusReasserter() override;

    void schedule(int delayMs);
    void cancelAll();
    int pendingCount() const { return int(timers_.size()); }
    // For AttachmentImportFlow::importPickedPhoto.
    std::function<void(int)> hook();

private:
    QPointer<QWidget> context_;
    QPointer<QWidget> focusTarget_;
    QList<QTimer*> timers_;
};

} // namespace quillory
