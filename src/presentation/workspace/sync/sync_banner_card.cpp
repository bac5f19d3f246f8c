/*
 * Draws a banner with a symbol, a text and a button, and positions it over its parent widget. The
 * widget is larger than the visible card by the shadow margin on every side, and the layout
 * margins, place() and paintEvent() all convert between the two sizes, so they must change
 * together. place() works in the parent's coordinates and moves the card away from areas that must
 * stay visible. It sets the geometry only when called, so the owner has to call it again after the
 * parent's size, the top or those areas change.
 */
#include "presentation/workspace/sync/sync_banner_card.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace quillory {
namespace {

constexpr int kShadowMargin = SyncBannerCard::shadowMargin;
constexpr int kRadius = 14;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The symbol in the theme's accent colour, read at paint time so a theme change reaches it.
class BannerSymbol final : public QWidget {
public:
    BannerSymbol(QString symbol, std::optional<AppGlyph> glyph, QWidget* parent)
        : QWidget(parent)
        , symbol_(std::move(symbol))
        , glyph_(glyph)
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A glyph takes precedence; the symbol text is drawn only when there is none.
        if (glyph_) {
            AppGlyphPainter::paint(painter, *glyph_, rect(), AppAppearance::themeOf(this).scheme.primary);
            return;
        }
        QFont font = this->font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(AppAppearance::themeOf(this).scheme.primary);
        painter.drawText(rect(), Qt::AlignCenter, symbol_);
    }

private:
    QString symbol_;
    std::optional<AppGlyph> glyph_;
};

} // namespace

SyncBannerCard::SyncBannerCard(const Look& look, QWidget* parent)
    : QWidget(parent)
    , look_(look)
    , text_(new QLabel(look.text))
    , button_(new QPushButton(look.buttonText))
{
    setObjectName(look.key);
    setAttribute(Qt::WA_TranslucentBackground);
    // The row's margins take 2 px from the top and add them at the bottom, which lifts the content
    // slightly without changing the card's height.
    auto* row = new QHBoxLayout(this);
    // The shadow is painted in the margin around the card.
    row->setContentsMargins(kShadowMargin + 14, kShadowMargin - 2 + 10, kShadowMargin + 10, kShadowMargin + 2 + 10);
    row->setSpacing(10);
    row->addWidget(new BannerSymbol(look.symbol, look.glyph, this), 0, Qt::AlignVCenter);
    text_->setObjectName(look.key + QStringLiteral("Text"));
    text_->setTextFormat(Qt::PlainText);
    // Without a maximum width the card is sized from its hint, so the text stays on one line; with
    // one it may wrap and the card grows taller.
    text_->setWordWrap(look.maximumWidth > 0);
    QFont font = text_->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Bold);
    text_->setFont(font);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    button_->setObjectName(look.buttonKey);
    button_->setCursor(Qt::PointingHandCursor);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    connect(button_, &QPushButton::clicked, this, &SyncBannerCard::buttonClicked);
}

QString SyncBannerCard::text() const
{
    return text_->text();
}

void SyncBannerCard::place(int top, const std::vector<QRect>& keepClear)
{
    QWidget* host = parentWidget();
    if (host == nullptr) {
        return;
    }
    // The card itself is at most the given width and never wider than the screen less 24 px.
    const int edge = 12;
    const int room = std::max(0, host->width() - 2 * edge);
    int cardWidth = std::min(sizeHint().width() - 2 * kShadowMargin, room);
    // A given maximum is used as the width itself, even if the text needs less. With a maximum of
    // 480, a host 800 px wide gives 480 and one 400 px wide gives 376.
    if (look_.maximumWidth > 0) {
        cardWidth = std::min(look_.maximumWidth, room);
    }
    // The loop may narrow the card, so the full width is kept for the case that puts it below an
    // obstacle.
    const int wanted = cardWidth;
    QRect card((host->width() - cardWidth) / 2, top + topGap, cardWidth, 0);
    // The layout measures the widget with its shadow margin, so the margin is added before asking
    // and taken off the answer. heightForWidth() is negative when the height does not depend on
    // the width, and the size hint serves then.
    const auto heightAt = [this](int width) {
        const int outer = width + 2 * kShadowMargin;
        return (heightForWidth(outer) > 0 ? heightForWidth(outer) : sizeHint().height()) - 2 * kShadowMargin;
    };
    card.setHeight(heightAt(card.width()));
    // Each rectangle is tested against the card as the earlier ones left it, so their order can
    // affect the final place.
    for (const QRect& clear : keepClear) {
        if (!card.intersects(clear)) {
            continue;
        }
        // The free stretches left and right of what must stay clear.
        const int leftRoom = clear.left() - clearGap - edge;
        // QRect::right() is the last pixel inside, hence the + 1. In a host 800 px wide, an area
        // from 300 to 499 leaves 288 less clearGap on both sides, and such a tie goes to the
        // right.
        const int rightRoom = host->width() - edge - (clear.right() + 1 + clearGap);
        const bool toTheRight = rightRoom >= leftRoom;
        const int sideRoom = toTheRight ? rightRoom : leftRoom;
        // A card that wants less than minimumCardWidth needs only its own width, so it is not sent
        // below for lack of room it would not use.
        if (sideRoom >= std::min(wanted, minimumCardWidth)) {
            const int width = std::min(wanted, sideRoom);
            // The card moves only as far from its centred place as the gap demands, and the clamp
            // below keeps it off the host's edges. A narrower card may wrap its text, so its
            // height is measured anew.
            const int left = toTheRight ? std::max(card.left(), clear.right() + 1 + clearGap)
                                        : std::min(card.left(), clear.left() - clearGap - width);
            card = QRect(std::clamp(left, edge, host->width() - edge - width), card.top(), width, heightAt(width));
        } else {
            // Neither side has enough room, so the card goes under the area, centred again at its
            // full width.
            card = QRect((host->width() - wanted) / 2, clear.bottom() + 1 + clearGap, wanted, heightAt(wanted));
        }
    }
    setGeometry(card.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin));
}

void SyncBannerCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // A soft shadow 8 px down, spread over the margin.
    painter.setPen(Qt::NoPen);
    // The rings shrink toward the card and overlap, so the faint layers add up and the shadow is
    // darkest next to it.
    for (int step = kShadowMargin; step > 0; step -= 2) {
        painter.setBrush(withAlpha(theme.scheme.shadow, 0.018));
        painter.drawRoundedRect(card.translated(0, 8 - kShadowMargin / 2.0).adjusted(-step, -step, step, step),
                                kRadius + step, kRadius + step);
    }
    // The card is painted after the shadow to cover the part beneath it.
    painter.setBrush(withAlpha(theme.baseSurfaceColor(), 0.97));
    painter.setPen(QPen(withAlpha(theme.scheme.primary, 0.30), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

} // namespace quillory
