#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QAbstractScrollArea;
class QAction;
class QVariantAnimation;
class QWidget;

namespace quillory {

// Pull-to-sync on a list: dragging the list down past its top (mouse or touch; the wheel is no
// pull) beyond a threshold shows a small turning indicator and asks for one sync. Only while
// `enabled` answers true, so the wide layout's list ignores the gesture.
class SidebarPullToSync final : public QObject {
    Q_OBJECT

public:
    static constexpr int kThreshold = 64;

    SidebarPullToSync(QAbstractScrollArea& list, std::function<bool()> enabled, QObject* parent = nullptr);

    // "Sync now" on the list for a screen reader; present only while pulling is.
    QAction* action() const { return action_; }
    bool isIndicatorShown() const;

signals:
    void syncRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(const QPoint& point);
    void follow(const QPoint& point);
    void end();
    void syncAction();

    QAbstractScrollArea& list_;
    std::function<bool()> enabled_;
    QAction* action_;
    QWidget* indicator_;
    QVariantAnimation* turn_;
    bool pulling_ = false;
    bool fired_ = false;
    QPoint start_;
};

} // namespace quillory
