/*
 * Checks that the program's texts keep enough contrast in each theme of the catalog, with and
 * without a wallpaper. readingsOf gathers text, background and backdrop colours into a list of
 * readings, taking them from the classes that supply the views, and the main test compares each
 * one's ratio with its own minimum. A text that is not in that list is not checked, so a new
 * coloured surface needs an entry there. A second test pins down the contrast arithmetic the first
 * one relies on.
 */
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_catalog.h"
#include "core/utils/highlighted_text_spans.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/dialogs/app_dialog.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/widgets/segment_button.h"
#include "presentation/workspace/search/quick_search_overlay.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

// One text as a view draws it: its colour, what lies right behind it (possibly translucent) and
// what lies behind that.
struct Reading {
    QString what;
    QColor text;
    QColor background;
    QColor backdrop;
    double minimum;
};

QColor amberOfDeleteConfirmation(bool dark)
{
    // The colour exists only inside the message's markup, so it is read back from there. The first
    // six-digit colour is taken, and the name x adds none of its own; if the pattern finds
    // nothing, the returned QColor is invalid.
    const QString message = DeleteConfirmationDialog::taskMessage(QStringLiteral("x"), dark);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("color:(#[0-9A-Fa-f]{6})")).match(message);
    return QColor(match.captured(1));
}

// The texts the program shows on a theme's surfaces, from the same colour sources the views use.
std::vector<Reading> readingsOf(const AppThemeData& theme)
{
    const AppColorScheme& scheme = theme.scheme;
    const QPalette palette = AppQtPalette::of(theme);
    // Derived from the Qt palette and not from the scheme directly, so a mistake in AppQtPalette's
    // mapping shows up in the tile readings as well.
    const SidebarColors tiles = SidebarColors::fromPalette(palette);
    const QColor text = palette.color(QPalette::Text);
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    const QColor windowText = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Used as the backdrop wherever the surface lies directly on the page; the highlight and
    // wallpaper entries name their own.
    const QColor opaque = scheme.background;
    std::vector<Reading> readings = {
        // The search box fills with the base surface, brightening to the surface when focused.
        {"typed search text, resting", text, theme.baseSurfaceColor(), opaque, AppContrast::textMinimum},
        {"typed search text, focused", text, scheme.surface, opaque, AppContrast::textMinimum},
        {"search placeholder, resting", placeholder, theme.baseSurfaceColor(), opaque, AppContrast::textMinimum},
        {"search placeholder, focused", placeholder, scheme.surface, opaque, AppContrast::textMinimum},
        {"quick-find text", text, QuickSearchOverlay::fieldFill(theme), opaque, AppContrast::textMinimum},
        {"quick-find placeholder", placeholder, QuickSearchOverlay::fieldFill(theme), opaque, AppContrast::textMinimum},
        {"quick-find count", QuickSearchOverlay::statusTextColor(theme, false),
         QuickSearchOverlay::statusFill(theme, false), opaque, AppContrast::textMinimum},
        {"quick-find error", QuickSearchOverlay::statusTextColor(theme, true),
         QuickSearchOverlay::statusFill(theme, true), opaque, AppContrast::textMinimum},
        {"dialog text", windowText, window, opaque, AppContrast::textMinimum},
        {"dialog description", placeholder, window, opaque, AppContrast::textMinimum},
        {"menu text", scheme.onSurface, scheme.surface, opaque, AppContrast::textMinimum},
        {"menu description", scheme.onSurfaceVariant, scheme.surface, opaque, AppContrast::textMinimum},
        {"drawer description, top", scheme.onSurfaceVariant, theme.tokens.drawerGradientTop, opaque,
         AppContrast::textMinimum},
        {"drawer description, bottom", scheme.onSurfaceVariant, theme.tokens.drawerGradientBottom, opaque,
         AppContrast::textMinimum},
        {"delete confirmation name", amberOfDeleteConfirmation(theme.isDark()), window, opaque,
         AppContrast::textMinimum},
        {"filled button", scheme.onPrimary, AppDialog::filledButtonFill(scheme, false), opaque,
         AppContrast::textMinimum},
        {"destructive button", scheme.onError, AppDialog::filledButtonFill(scheme, true), opaque,
         AppContrast::textMinimum},
        {"tooltip", scheme.onInverseSurface, scheme.inverseSurface, opaque, AppContrast::textMinimum},
        {"toast", scheme.notificationForeground, scheme.notificationBackground, opaque, AppContrast::textMinimum},
        {"task tile title", tiles.text, tiles.surfaceAt(0), opaque, AppContrast::textMinimum},
        {"task tile title, selected", tiles.text, tiles.surfaceAt(1), opaque, AppContrast::textMinimum},
        {"task tile preview", tiles.hintText, tiles.surfaceAt(0), opaque, AppContrast::textMinimum},
        {"task tile preview, selected", tiles.hintText, tiles.surfaceAt(1), opaque, AppContrast::textMinimum},
    };
    // A segmented choice's labels read on their fills, and the chosen segment's outline stands out
    // from the surface around it as a control's edge must.
    for (const bool chosen : {false, true}) {
        for (const bool hovered : {false, true}) {
            const SegmentButton::Look look = SegmentButton::lookOf(theme, chosen, hovered);
            // The two flags are written into the name as 0 or 1, so that a failure tells which of
            // the four looks is at fault.
            readings.push_back({QStringLiteral("segment label (chosen %1, hovered %2)").arg(chosen).arg(hovered),
                                look.text, look.fill, opaque, AppContrast::textMinimum});
        }
    }
    // An outline is a shape and not text, so it is measured against the surface around it, with
    // the lower limit for large elements.
    readings.push_back({"chosen segment's outline", SegmentButton::lookOf(theme, true, false).outline, scheme.surface,
                        opaque, AppContrast::largeTextMinimum});
    for (const bool active : {false, true}) {
        for (const bool modified : {false, true}) {
            const QColor fill = QColor::fromRgba(HighlightedTextSpans::backgroundColor(active, modified));
            // The highlight's fill may let the tile show through, so each fill is measured over
            // three surfaces. With two flags that makes twelve readings.
            for (const QColor& under : {tiles.surfaceAt(0), tiles.surfaceAt(1), scheme.surface}) {
                readings.push_back({QStringLiteral("highlighted match (active %1, modified %2) over %3")
                                        .arg(active)
                                        .arg(modified)
                                        .arg(under.name()),
                                    QColor::fromRgba(HighlightedTextSpans::textColor()), fill, under,
                                    AppContrast::textMinimum});
            }
        }
    }
    for (qint64 priority = 1; priority <= 5; ++priority) {
        // Levels 0 and 1 are the resting and the selected tile, and 0.5 is a point between them.
        // The digit's colour is computed for the very surface it is then measured on, so each
        // level is a separate case.
        for (const qreal level : {0.0, 0.5, 1.0}) {
            readings.push_back({QStringLiteral("priority %1 digits at level %2").arg(priority).arg(level),
                                SidebarColors::priorityDigit(priority, tiles.surfaceAt(level)), tiles.surfaceAt(level),
                                opaque, AppContrast::largeTextMinimum});
        }
    }
    if (theme.background.hasWallpaper()) {
        // A panel turns translucent over the wallpaper: its text must read over the brightest and
        // the darkest picture there is, under the theme's overlay at either end.
        const QColor panel = theme.background.resolvePanelSurfaceColor(scheme.surface);
        for (const QColor& overlay : {theme.background.overlayTop, theme.background.overlayBottom}) {
            // Black and white are the extremes of brightness, so they stand in for real pictures.
            // Two overlays, two pictures and two text colours give eight readings.
            for (const QColor& picture : {QColor(Qt::black), QColor(Qt::white)}) {
                // The overlay is laid on an opaque picture first, which leaves a single opaque
                // colour to serve as the panel's backdrop.
                const QColor behind = AppColorMath::compositeOver(overlay, picture);
                const QString where =
                    QStringLiteral(" on a panel over %1 under %2").arg(picture.name(), overlay.name(QColor::HexArgb));
                readings.push_back({"text" + where, scheme.onSurface, panel, behind, AppContrast::textMinimum});
                readings.push_back(
                    {"description" + where, scheme.onSurfaceVariant, panel, behind, AppContrast::textMinimum});
            }
        }
    }
    return readings;
}

TEST(ThemeTokenContrastTest, EveryNamedTextReadsInEveryThemeWithAndWithoutWallpaper)
{
    for (const QuilloryThemeDefinition& definition : AppThemeCatalog::all()) {
        for (const bool wallpaper : {false, true}) {
            // Passing no value turns the wallpaper off, even for a theme that would come with one,
            // so both states are tested whatever the definition holds.
            const AppThemeData theme = definition.theme.withAppBackgroundImageSelection(
                wallpaper
                    ? std::optional<QString>(QStringLiteral("assets/images/theme_backgrounds/coral_flow_wallpaper.jpg"))
                    : std::nullopt);
            for (const Reading& reading : readingsOf(theme)) {
                const double ratio = AppContrast::ratio(reading.text, reading.background, reading.backdrop);
                // EXPECT lets the loop go on after a failure, so one run lists all the pairs that
                // fall short, each with its theme, its name and both colours including alpha.
                EXPECT_GE(ratio, reading.minimum)
                    << definition.label.toStdString() << (wallpaper ? " with wallpaper: " : ": ")
                    << reading.what.toStdString() << " " << reading.text.name(QColor::HexArgb).toStdString() << " on "
                    << reading.background.name(QColor::HexArgb).toStdString();
            }
        }
    }
}

TEST(ThemeTokenContrastTest, ContrastFollowsTheWcagFormulaAndReadableMovesOnlyAsFarAsNeeded)
{
    // White against black is (1 + 0.05) / (0 + 0.05) = 21, the highest ratio possible; a colour
    // against itself gives 1, the lowest.
    EXPECT_NEAR(AppContrast::ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(AppContrast::ratio(Qt::white, Qt::white), 1.0, 1e-9);
    // A well-known borderline grey: 4.48 lies just under 4.5, so a small error in the formula
    // would show here.
    EXPECT_NEAR(AppContrast::ratio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    // Half-transparent black over white is a mid grey; a translucent background lies on its backdrop.
    EXPECT_NEAR(AppContrast::ratio(QColor(0, 0, 0, 128), Qt::white),
                AppContrast::ratio(QColor(127, 127, 127), Qt::white), 0.05);
    // The background is fully transparent, so only the black backdrop counts and white reaches the
    // full 21.
    EXPECT_NEAR(AppContrast::ratio(Qt::white, QColor(0, 0, 0, 0), Qt::black), 21.0, 1e-9);

    const QColor amber(0xF5, 0x9E, 0x0B);
    // Amber on white has a ratio of only about 2.1, so it must be darkened. The upper bound of 3.1
    // shows that the change stops soon after the limit is met and does not run on to black.
    const QColor onWhite = AppContrast::readable(amber, Qt::white, 3.0);
    EXPECT_GE(AppContrast::ratio(onWhite, Qt::white), 3.0);
    EXPECT_LT(AppContrast::ratio(onWhite, Qt::white), 3.1);
    EXPECT_LT(onWhite.lightness(), amber.lightness());
    const QColor red(0x60, 0x10, 0x10);
    // On a dark background the move goes the other way: this red starts at about 1.3 and has to
    // become lighter.
    const QColor onDark = AppContrast::readable(red, QColor(0x17, 0x1C, 0x24), 3.0);
    EXPECT_GT(onDark.lightness(), red.lightness());
    // Black on white already exceeds 4.5, so the colour must come back unchanged.
    EXPECT_EQ(AppContrast::readable(Qt::black, Qt::white, 4.5), QColor(Qt::black));
}

} // namespace
} // namespace quillory
