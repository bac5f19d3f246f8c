#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillory {

// A card at the top of the workspace that says sync is paused, with a button to the way out. It
// lies over the workspace without covering it: clicks beside it reach what is below.
class SyncBannerCard final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString key;
        // A character of the fonts, or a glyph drawn in code for one they lack.
        QString symbol;
        std::optional<AppGlyph> glyph;
        QString text;
        QString buttonText;
        QString buttonKey;
        // The text wraps within a card of at most this width; 0 keeps the card as wide as its content.
        int maximumWidth = 0;
    };

    static constexpr int topGap = 10;
    // Around the card, for its shadow.
    static constexpr int shadowMargin = 12;

    SyncBannerCard(const Look& look, QWidget* parent);

    QString text() const;
    const Look& look() const { return look_; }
    QPushButton* button() const { return button_; }
    // The card's own width, without the shadow around it.
    int cardWidth() const { return width() - 2 * shadowMargin; }
    // Centres the card at the top of its parent, its gap below `top`. A rectangle of `keepClear`
    // (in the parent's coordinates) that the card would cover moves it beside the rectangle, on
    // the side with more room, narrower if need be; where neither side leaves room for
    // minimumCardWidth, the card goes below the rectangle.
    void place(int top = 0, const std::vector<QRect>& keepClear = {});

    static constexpr int minimumCardWidth = 280;
    // Between the card and what it keeps clear of.
    static constexpr int clearGap = 8;

signals:
    void buttonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QLabel* text_;
    QPushButton* button_;
};

} // namespace quillory
