/*
 * Derives the task list's colours from a Qt palette by mixing pairs of its roles, so they follow
 * whatever palette is passed in. fromPalette fills a plain value struct; surfaceAt and outlineAt
 * then interpolate between its resting and selected entries, with blend doing the mixing. The
 * status and priority accents come from DialogStatus and ConversationPriority and do not depend on
 * the palette.
 */
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include "application/services/theme/app_contrast.h"
#include "core/conversation_priority.h"
#include "core/dialog_status.h"

namespace quillory {

SidebarColors SidebarColors::fromPalette(const QPalette& palette)
{
    SidebarColors colors;
    colors.surface = palette.color(QPalette::Base);
    colors.primary = palette.color(QPalette::Highlight);
    // Reads surface and primary, so both must be set first. A base channel of 1.0 and a highlight
    // channel of 0 give 1 + (0 - 1) * 0.16 = 0.84.
    colors.selectedSurface = blend(colors.surface, colors.primary, 0.16);
    colors.outline = blend(colors.surface, palette.color(QPalette::Text), 0.12);
    colors.selectedOutline = blend(colors.surface, colors.primary, 0.55);
    colors.text = palette.color(QPalette::Text);
    colors.hintText = palette.color(QPalette::PlaceholderText);
    colors.badgeSurface = blend(palette.color(QPalette::Window), palette.color(QPalette::Text), 0.07);
    colors.chipSurface = blend(colors.surface, palette.color(QPalette::Link), 0.14);
    colors.chipOutline = blend(colors.surface, palette.color(QPalette::Link), 0.35);
    colors.chipText = palette.color(QPalette::Text);
    return colors;
}

QColor SidebarColors::surfaceAt(qreal level) const
{
    return blend(surface, selectedSurface, level);
}

QColor SidebarColors::outlineAt(qreal level) const
{
    return blend(outline, selectedOutline, level);
}

QColor SidebarColors::statusAccent(const QString& status)
{
    return QColor::fromRgba(DialogStatus::colorOf(status));
}

QColor SidebarColors::priorityAccent(qint64 priority)
{
    return QColor::fromRgba(ConversationPriority::accentColorHex(priority));
}

QColor SidebarColors::priorityDigit(qint64 priority, const QColor& background)
{
    return AppContrast::readable(priorityAccent(priority), background, AppContrast::largeTextMinimum);
}

QColor SidebarColors::blend(const QColor& base, const QColor& tint, qreal amount)
{
    // Linear per channel, alpha included. The amount is not clamped, so callers keep it within 0
    // to 1.
    const auto mix = [amount](qreal a, qreal b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(float(mix(base.redF(), tint.redF())), float(mix(base.greenF(), tint.greenF())),
                            float(mix(base.blueF(), tint.blueF())), float(mix(base.alphaF(), tint.alphaF())));
}

} // namespace quillory
