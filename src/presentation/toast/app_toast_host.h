#pragma once

#include "presentation/toast/app_toast_entry.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace quillory {

class AppToastCard;
class AppToastController;

// Lays the toast layer over everything beneath it: its child (every screen, dialogs included) and
// the full pages pushed over the whole window (the legal page, the sync alerts, the status
// colours), so the layer lies on the window itself and stays the topmost of its children.
// The card sits at the bottom centre of the host, 16 px from the sides and the bottom, at most
// 720 px wide and at most 160 px high; it never takes pointer input, so clicks reach the views
// under it. A new toast slides and fades in over 220 ms while the previous one leaves the same way.
class AppToastHost final : public QWidget {
    Q_OBJECT

public:
    static constexpr int edgeMargin = 16;
    static constexpr int maxCardWidth = 720;
    static constexpr int maxCardHeight = 160;
    static constexpr int transitionMs = 220;

    explicit AppToastHost(QWidget* child, QWidget* parent = nullptr);
    AppToastHost(QWidget* child, AppToastController& controller, QWidget* parent = nullptr);
    ~AppToastHost() override;

    QWidget* child() const { return child_; }
    // The card of the toast shown, or null.
    AppToastCard* currentCard() const { return currentCard_; }
    // The height limit of the card in a window of the given height.
    static int cardHeightLimit(int windowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Slot {
        QPointer<AppToastCard> card;
        double progress = 0;
    };

    void onToastChanged();
    // Moves the layer onto the window the host lies in now, over everything there.
    void keepLayerOnTop();
    void placeCards();
    void placeCard(Slot& slot);
    void animate(Slot* slot, double from, double to, bool removeWhenDone);

    AppToastController& controller_;
    QWidget* child_;
    // Lies on the window, which may take it first as it goes.
    QPointer<QWidget> layer_;
    QPointer<QWidget> window_;
    QWidget* empty_;
    AppToastCard* currentCard_ = nullptr;
    std::vector<std::unique_ptr<Slot>> slots_;
};

} // namespace quillory
