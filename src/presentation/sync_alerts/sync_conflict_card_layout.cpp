/*
 * Lays the card out once, in the constructor, by moving a single y down from the top padding:
 * header, meta lines, remote note or snapshot, local snapshot, explanation, buttons. Each text
 * goes through addText(), which shapes it, appends it to the card's joined text and returns the
 * height by which y moves on. The final y becomes the card's height. offsetAt() later goes the
 * other way, from a point through the stored pieces to an offset in the joined text.
 */
#include "presentation/sync_alerts/sync_conflict_card_layout.h"

#include "presentation/appearance/app_typography.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

constexpr qreal kGap = 12;
constexpr qreal kLineGap = 4;
constexpr qreal kPanelPadding = 10;
constexpr qreal kButtonGap = 8;
constexpr qreal kButtonPadding = 14;
constexpr qreal kButtonIcon = 16;

const QString kOpenLabel = QStringLiteral("Open affected item");
const QString kAcknowledgeLabel = QStringLiteral("Acknowledge");

// The system's fixed-width family at the pixel size of the small body text, so code and body match
// in size.
QFont monospace(const QFont& base)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(AppTypography::font(AppTextStyle::bodySmall, base).pixelSize());
    return mono;
}

} // namespace

SyncConflictCardLayout::SyncConflictCardLayout(const SyncConflictCardContent& content, const QFont& font, int width)
    : width_(width)
    , buttonFont_(AppTypography::font(AppTextStyle::labelLarge, font, 600))
{
    // A width of 300 leaves 300 - 32 = 268. Below 72 the minimum of 40 takes over, and the content
    // then reaches into the right padding or past it.
    const qreal inner = std::max<qreal>(40, width - 2 * kPadding);
    const qreal left = kPadding;
    qreal y = kPadding;

    badge_ = QRectF(left, y, kBadgeSize, kBadgeSize);
    const qreal headingX = left + kBadgeSize + 12;
    const qreal headingWidth = std::max<qreal>(20, inner - kBadgeSize - 12);
    qreal headingY = y;
    headingY += addText(content.title, Tone::title, AppTypography::font(AppTextStyle::titleSmall, font, 700), headingX,
                        headingY, headingWidth);
    headingY += 2;
    headingY += addText(content.subtitle, Tone::error, AppTypography::font(AppTextStyle::bodySmall, font, 600),
                        headingX, headingY, headingWidth);
    // Whichever is taller, the badge or the two heading texts, decides where the next block
    // starts.
    y = std::max(y + kBadgeSize, headingY) + kGap;

    const QFont body = AppTypography::font(AppTextStyle::bodySmall, font);
    for (const SyncConflictCardContent::MetaLine& line : content.metaLines) {
        // The label and its colon are emphasised.
        QTextLayout::FormatRange emphasis;
        emphasis.start = 0;
        // The extra one is the colon: a label of 4 characters makes 5 bold.
        emphasis.length = int(line.label.size()) + 1;
        emphasis.format.setFontWeight(QFont::Bold);
        y += addText(line.label + QStringLiteral(": ") + line.value, Tone::body, body, left, y, inner, {emphasis});
        y += kLineGap;
    }

    const QFont sectionTitle = AppTypography::font(AppTextStyle::labelLarge, font, 700);
    const QFont code = monospace(font);
    const auto section = [&](const SyncConflictCardContent::Section& shown) {
        // A meta line or section before this has already added kLineGap, so 12 - 4 = 8 more makes
        // the full gap of 12.
        y += kGap - kLineGap;
        y += addText(shown.title, Tone::label, sectionTitle, left, y, inner);
        y += 6;
        const qreal panelTop = y;
        y += kPanelPadding;
        y += addText(shown.json, Tone::code, code, left + kPanelPadding, y, inner - 2 * kPanelPadding);
        y += kPanelPadding;
        // The panel can be recorded only now, when the wrapped text has given its height; it
        // includes the padding above and below the text.
        panels_.push_back(QRectF(left, panelTop, inner, y - panelTop));
        y += kLineGap;
    };
    // A note takes the place of the remote snapshot: with both present, the snapshot is not shown.
    if (content.remoteNote) {
        y += kGap - kLineGap;
        QFont note = body;
        note.setItalic(true);
        y += addText(*content.remoteNote, Tone::hint, note, left, y, inner) + kLineGap;
    } else if (content.remoteSnapshot) {
        section(*content.remoteSnapshot);
    }
    if (content.localSnapshot) {
        section(*content.localSnapshot);
    }
    y += kGap - kLineGap;
    y += addText(content.explanation, Tone::hint, body, left, y, inner);
    y += kGap + 2;

    // The actions, aligned to the right: "Open affected item", then "Acknowledge" when offered.
    const QFontMetricsF buttonMetrics(buttonFont_);
    // Padding on both sides, the icon and the 6 between icon and label come to 28 + 16 + 6 = 50
    // plus the label's advance. The painter places icon and label with the same numbers, so change
    // them together.
    const auto buttonWidth = [&](const QString& label) {
        return std::ceil(kButtonPadding * 2 + kButtonIcon + 6 + buttonMetrics.horizontalAdvance(label));
    };
    const qreal right = left + inner;
    const qreal openWidth = std::min(inner, buttonWidth(kOpenLabel));
    if (content.canAcknowledge) {
        const qreal w = std::min(inner, buttonWidth(kAcknowledgeLabel));
        // With 268 inside, buttons of 180 and 120 need 180 + 8 + 120 = 308 and are stacked; with
        // 320 inside they share a row.
        if (openWidth + kButtonGap + w <= inner) {
            acknowledge_ = QRectF(right - w, y, w, kButtonHeight);
            open_ = QRectF(right - w - kButtonGap - openWidth, y, openWidth, kButtonHeight);
        } else {
            // Too narrow for both side by side: one above the other, each on the right.
            open_ = QRectF(right - openWidth, y, openWidth, kButtonHeight);
            y += kButtonHeight + kButtonGap;
            acknowledge_ = QRectF(right - w, y, w, kButtonHeight);
        }
    } else {
        open_ = QRectF(right - openWidth, y, openWidth, kButtonHeight);
    }
    // In both arrangements y is the top of the lowest button here.
    y += kButtonHeight + kPadding;
    height_ = int(std::ceil(y));
}

// Pieces must be added in reading order, from top to bottom: the joined text follows the order of
// the calls, and offsetAt() relies on it to find the nearest piece.
qreal SyncConflictCardLayout::addText(const QString& text, Tone tone, const QFont& font, qreal x, qreal y, qreal width,
                                      const QList<QTextLayout::FormatRange>& formats)
{
    if (!text_.isEmpty()) {
        text_ += QLatin1Char('\n');
    }
    Text piece;
    piece.tone = tone;
    // Taken after the line break is appended, so the break belongs to no piece: after a first text
    // of 11 characters the next starts at 12.
    piece.start = int(text_.size());
    text_ += text;
    // Never rich text: the texts come from the server and the library as they are. A layout breaks
    // lines only at the line separator; the swap keeps every offset.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    piece.layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    piece.layout->setTextOption(option);
    piece.layout->setFormats(formats);
    piece.layout->beginLayout();
    qreal height = 0;
    while (true) {
        QTextLine line = piece.layout->createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // Line positions are relative to the piece's origin, which is why offsetAt() subtracts the
        // origin before it looks for a line.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    piece.layout->endLayout();
    piece.origin = QPointF(x, y);
    piece.rect = QRectF(x, y, width, height);
    texts_.push_back(std::move(piece));
    return height;
}

std::optional<QRectF> SyncConflictCardLayout::buttonRect(Button button) const
{
    return button == Button::open ? open_ : acknowledge_;
}

QString SyncConflictCardLayout::buttonLabel(Button button) const
{
    return button == Button::open ? kOpenLabel : kAcknowledgeLabel;
}

// Finds the piece first, then the line in it by height, then the cursor position by x. The result
// is an offset in the joined text, made by adding the piece's start.
std::optional<int> SyncConflictCardLayout::offsetAt(const QPointF& point, bool clamp) const
{
    const Text* hit = nullptr;
    for (const Text& piece : texts_) {
        if (piece.rect.contains(point)) {
            hit = &piece;
            break;
        }
    }
    if (hit == nullptr) {
        if (!clamp || texts_.empty()) {
            return std::nullopt;
        }
        // The piece nearest the point by height: before the first, the first; else the last above it.
        hit = &texts_.front();
        for (const Text& piece : texts_) {
            // Later pieces overwrite earlier ones, so a point in a gap takes the piece above it.
            // With pieces at 16 to 34 and from 40, a point at 36 takes the first; being below its
            // last line, it gives that piece's end.
            if (piece.rect.top() <= point.y()) {
                hit = &piece;
            }
        }
    }
    const QPointF local = point - hit->origin;
    const QTextLayout& layout = *hit->layout;
    if (layout.lineCount() == 0) {
        return hit->start;
    }
    // Reached when clamping takes a point above the first piece: the selection then runs to the
    // piece's beginning, whatever the x.
    if (local.y() < 0) {
        return hit->start;
    }
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // The last line is accepted for points below it too, so that they end up at the end of the
        // piece.
        if (local.y() < line.y() + line.height() || index == layout.lineCount() - 1) {
            if (local.y() >= line.y() + line.height()) {
                return hit->start + int(layout.text().size());
            }
            return hit->start + line.xToCursor(local.x());
        }
    }
    return hit->start + int(layout.text().size());
}

} // namespace quillory
