#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace quillory {

// Where everything of one snippet card sits, worked out from the card's texts, its width and
// the fonts alone, so that a card's height is known before it is painted and a click is placed
// on the same rectangles that were painted. Rectangles are relative to the card's top-left.
class SnippetLibraryCardLayout {
public:
    enum class Part { remove, edit, insert, insertAndClose };
    static constexpr std::array kParts{Part::remove, Part::edit, Part::insert, Part::insertAndClose};

    struct Texts {
        QString title;
        QString preview;
        QString usesText;
        bool includedInNewTasks = false;
    };

    static constexpr int kInset = 10;
    // Between two cards, below each.
    static constexpr int kGap = 6;
    static constexpr int kRemoveButtonEdge = 22;
    static constexpr int kEditButtonEdge = 24;
    static constexpr int kButtonHeight = 28;
    static constexpr int kBadgeHeight = 22;
    static inline const QString kIncludedText = QStringLiteral("Included in new tasks");
    static inline const QString kInsertText = QStringLiteral("Insert");
    static inline const QString kInsertAndCloseText = QStringLiteral("Insert & close");

    SnippetLibraryCardLayout(const Texts& texts, int width, const QFont& font);

    // The card with the gap below it.
    int height() const { return height_; }
    QRect card() const { return card_; }
    QRect title() const { return title_; }
    QRect preview() const { return preview_; }
    QRect usesBadge() const { return usesBadge_; }
    // None when the snippet is not marked for new tasks.
    std::optional<QRect> includedBadge() const { return includedBadge_; }
    QRect part(Part part) const;
    // The part under the point, if any.
    std::optional<Part> partAt(const QPoint& point) const;

    static QFont titleFont(const QFont& font);
    static QFont smallFont(const QFont& font);

private:
    int height_ = 0;
    QRect card_;
    QRect title_;
    QRect preview_;
    QRect usesBadge_;
    std::optional<QRect> includedBadge_;
    QRect remove_;
    QRect edit_;
    QRect insert_;
    QRect insertAndClose_;
};

} // namespace quillory
