/*
 * Lays out an optional heading above a free column that subclasses fill through body(), and paints
 * the card's ground itself. The heading stays hidden until setHeading is called, so a card that
 * never calls it, such as the hero card, shows neither the heading nor the tile behind the symbol.
 * Colours are looked up from the theme at each paint rather than stored.
 */
#include "presentation/account/sync_account_info_card.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {

// The key names the card, and its parts are named after it, with "Symbol", "Title" and "Subtitle"
// added. The compact flag picks the sizes, margins and title style here, and the corner radius
// when painting.
SyncAccountInfoCard::SyncAccountInfoCard(const QString& key, bool compact, QWidget* parent)
    : QWidget(parent)
    , compact_(compact)
    , symbol_(new QLabel(this))
    , title_(new QLabel(this))
    , subtitle_(new QLabel(this))
    , heading_(new QWidget(this))
    , body_(new QVBoxLayout)
{
    setObjectName(key);
    symbol_->setObjectName(key + QStringLiteral("Symbol"));
    symbol_->setAlignment(Qt::AlignCenter);
    symbol_->setFixedSize(compact ? 30 : 38, compact ? 30 : 38);
    // The symbol only decorates the title.
    symbol_->setAccessibleName(QString());
    title_->setObjectName(key + QStringLiteral("Title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(AppTypography::font(compact ? AppTextStyle::titleSmall : AppTextStyle::titleMedium, font(), 700));
    subtitle_->setObjectName(key + QStringLiteral("Subtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setWordWrap(true);
    subtitle_->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    auto* row = new QHBoxLayout(heading_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // A hidden widget takes no room in a box layout, so without a heading the body starts right at
    // the top margin.
    heading_->hide();
    auto* column = new QVBoxLayout(this);
    const int margin = compact ? 14 : 20;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(compact ? 8 : 14);
    column->addWidget(heading_);
    // The body layout was made without a parent; adding it here hands it over to the card's own
    // layout.
    column->addLayout(body_);
    body_->setSpacing(compact ? 6 : 12);
}

void SyncAccountInfoCard::setHeading(const QString& title, const QString& subtitle, const QString& symbol)
{
    heading_->show();
    symbol_->setText(symbol);
    title_->setText(title);
    subtitle_->setText(subtitle);
    // A subtitle of nothing but spaces counts as none, so that it leaves no blank line under the
    // title.
    subtitle_->setVisible(!subtitle.trimmed().isEmpty());
}

void SyncAccountInfoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surface);
    const qreal radius = compact_ ? 16 : 22;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The tile is painted by the card and not by the symbol's label, which as a child widget is
    // drawn on top of it.
    if (heading_->isVisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer);
        // The symbol's geometry is relative to the heading, so it is shifted into the card's
        // coordinates: with the heading at (20, 20) and a symbol of 38 at (0, 0), the tile runs
        // from 20 to 58 both ways.
        const QRect tile = symbol_->geometry().translated(heading_->pos());
        painter.drawRoundedRect(QRectF(tile), 10, 10);
    }
}

} // namespace quillory
