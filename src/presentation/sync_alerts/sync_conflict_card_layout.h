#pragma once

#include "application/sync_alerts/sync_conflict_card_content.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

// Where everything of one sync alert card lies, in the card's own coordinates, for a width and the
// view's font: the header, the texts (each laid out once, as plain text), the snapshot panels and
// the two buttons. The painter draws these rectangles and the view hit-tests the same ones, so a
// card is measured, painted and clicked without a widget. The card's texts read as one text (the
// pieces joined by line breaks) in which a selection is made and copied.
class SyncConflictCardLayout {
public:
    enum class Tone { title, error, body, label, hint, code };
    enum class Button { open, acknowledge };

    struct Text {
        Tone tone = Tone::body;
        // Where the piece starts in the card's text.
        int start = 0;
        std::unique_ptr<QTextLayout> layout;
        QPointF origin;
        QRectF rect;
    };

    static constexpr int kPadding = 16;
    static constexpr int kBadgeSize = 36;
    static constexpr int kButtonHeight = 34;
    static constexpr qreal kRadius = 16;

    SyncConflictCardLayout(const SyncConflictCardContent& content, const QFont& font, int width);
    SyncConflictCardLayout(const SyncConflictCardLayout&) = delete;
    SyncConflictCardLayout& operator=(const SyncConflictCardLayout&) = delete;

    int height() const { return height_; }
    int width() const { return width_; }
    const QRectF& badgeRect() const { return badge_; }
    const std::vector<Text>& texts() const { return texts_; }
    // The tinted panels under the snapshot texts.
    const std::vector<QRectF>& panels() const { return panels_; }
    // None for a card without that button (a repair alert cannot be acknowledged).
    std::optional<QRectF> buttonRect(Button button) const;
    QString buttonLabel(Button button) const;
    const QFont& buttonFont() const { return buttonFont_; }
    // The card's texts as one, pieces joined by line breaks: what a selection is taken from.
    const QString& text() const { return text_; }
    // The offset in text() under a point of the card; `clamp` takes the nearest text for a point
    // outside every piece (a drag past the text), else such a point gives none.
    std::optional<int> offsetAt(const QPointF& point, bool clamp) const;

private:
    qreal addText(const QString& text, Tone tone, const QFont& font, qreal x, qreal y, qreal width,
                  const QList<QTextLayout::FormatRange>& formats = {});

    int width_;
    int height_ = 0;
    QRectF badge_;
    std::vector<Text> texts_;
    std::vector<QRectF> panels_;
    std::optional<QRectF> open_;
    std::optional<QRectF> acknowledge_;
    QFont buttonFont_;
    QString text_;
};

} // namespace quillory
