#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace quillory {

class SyncActivityController;

// The sidebar header's "Sync now" button. While a sync run waits or runs it says "Sync in
// progress", shows a glowing halo and turns its arrows once every 950 ms; when the last run ends
// the arrows come to rest upright. It stays enabled throughout: another press queues another run.
class SyncNowIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int turnMs = 950;
    static constexpr int haloFadeMs = 160;

    explicit SyncNowIconButton(SyncActivityController& activity, QWidget* parent = nullptr);

    bool isSyncing() const { return syncing_; }
    // The arrows' angle in degrees, 0 at rest.
    double rotation() const { return rotation_; }
    bool isTurning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool syncing);

    SyncActivityController& activity_;
    QVariantAnimation* turn_;
    QVariantAnimation* halo_;
    bool syncing_ = false;
    double rotation_ = 0;
    double haloOpacity_ = 0;
};

} // namespace quillory
