#include "presentation/workspace/sync/sync_banner_card.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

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
    BannerSymbol(QString symbol, QWidget* parent)
        : QWidget(parent)
        , symbol_(std::move(symbol))
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = this->font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(AppAppearance::themeOf(this).scheme.primary);
        painter.drawText(rect(), Qt::AlignCenter, symbol_);
    }

private:
    QString symbol_;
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
    auto* row = new QHBoxLayout(this);
    // The shadow is painted in the margin around the card.
    row->setContentsMargins(kShadowMargin + 14, kShadowMargin - 2 + 10, kShadowMargin + 10, kShadowMargin + 2 + 10);
    row->setSpacing(10);
    row->addWidget(new BannerSymbol(look.symbol, this), 0, Qt::AlignVCenter);
    text_->setObjectName(look.key + QStringLiteral("Text"));
    text_->setTextFormat(Qt::PlainText);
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

void SyncBannerCard::place(int top)
{
    QWidget* host = parentWidget();
    if (host == nullptr) {
        return;
    }
    // The card itself is at most the given width and never wider than the screen less 24 px.
    const int room = std::max(0, host->width() - 24);
    int cardWidth = std::min(sizeHint().width() - 2 * kShadowMargin, room);
    if (look_.maximumWidth > 0) {
        cardWidth = std::min(look_.maximumWidth, room);
    }
    const int width = cardWidth + 2 * kShadowMargin;
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, top + topGap - kShadowMargin, width, height);
}

void SyncBannerCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // A soft shadow 8 px down, spread over the margin.
    painter.setPen(Qt::NoPen);
    for (int step = kShadowMargin; step > 0; step -= 2) {
        painter.setBrush(withAlpha(theme.scheme.shadow, 0.018));
        painter.drawRoundedRect(card.translated(0, 8 - kShadowMargin / 2.0).adjusted(-step, -step, step, step),
                                kRadius + step, kRadius + step);
    }
    painter.setBrush(withAlpha(theme.baseSurfaceColor(), 0.97));
    painter.setPen(QPen(withAlpha(theme.scheme.primary, 0.30), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

} // namespace quillory
