/*
 * Tests how a theme's background behaves with and without a wallpaper, and whether the wallpaper
 * catalogue is complete and its files usable. The theme tests take a theme from the catalogue,
 * swap its picture and check the panel opacity, the overlay, the blend between two backgrounds and
 * the crop rectangle. The catalogue tests walk the ids and the sections, then follow each asset
 * path through the locator to a file on disk and check its format and size.
 */
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/wallpaper/app_asset_locator.h"
#include "application/services/wallpaper/app_background_image_catalog.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Id = AppBackgroundImageId;

TEST(AppBackgroundThemeTest, PanelColourOverAWallpaper)
{
    const QString coral = AppBackgroundImageCatalog::assetPathOf(Id::coralFlow);
    struct Case {
        AppThemeId theme;
        std::optional<QString> wallpaper;
        int expectedAlpha;
    };
    // The panel opacity scales the alpha of an opaque surface: 0.84 * 255 is 214.2, giving 214,
    // and vibing's 0.88 * 255 is 224.4, giving 224. With no wallpaper, or a path of spaces alone,
    // the opacity isn't applied and the panel stays at 255.
    for (const Case& c : {Case{AppThemeId::neon, coral, 214}, Case{AppThemeId::aurelian, coral, 214},
                          Case{AppThemeId::vibing, coral, 224}, Case{AppThemeId::neon, std::nullopt, 255},
                          Case{AppThemeId::neon, QString("   "), 255}}) {
        // Selecting nullopt removes the picture the catalogue theme came with; it doesn't fall
        // back to it.
        const AppThemeData theme = AppThemeCatalog::of(c.theme).theme.withAppBackgroundImageSelection(c.wallpaper);
        EXPECT_EQ(theme.background.resolvePanelSurfaceColor(theme.scheme.surface).alpha(), c.expectedAlpha)
            << AppThemeCatalog::nameOf(c.theme).toStdString() << " " << c.wallpaper.value_or("none").toStdString();
    }
    // A half-transparent panel keeps its proportion: round(round(0.5 * 255) * 0.84).
    const AppThemeData neon = AppThemeCatalog::of(AppThemeId::neon).theme.withAppBackgroundImageSelection(coral);
    // Here 128 * 0.84 is 107.52, which rounds up to 108.
    EXPECT_EQ(neon.background.resolvePanelSurfaceColor(QColor(10, 20, 30, 128)).alpha(), 108);
}

TEST(AppBackgroundThemeTest, OverlayOnlyWithAWallpaperAndAVisibleColour)
{
    // A copy, so the overlay colours can be changed below without altering the shared catalogue
    // theme.
    AppBackgroundTheme background = AppThemeCatalog::of(AppThemeId::vibing).theme.background;
    EXPECT_TRUE(background.hasOverlayGradient());
    EXPECT_FALSE(background.withImageAssetPath(QString(" \t")).hasOverlayGradient());
    EXPECT_FALSE(background.withImageAssetPath(std::nullopt).hasWallpaper());
    // Both colours are invisible, one black and one white, so the result has to rest on alpha and
    // not on a comparison with one particular transparent colour.
    background.overlayTop = Qt::transparent;
    background.overlayBottom = QColor(255, 255, 255, 0);
    EXPECT_FALSE(background.hasOverlayGradient());
    EXPECT_EQ(AppBackgroundTheme::fallback().panelOpacity, 1.0);
    EXPECT_FALSE(AppBackgroundTheme::fallback().hasWallpaper());
}

TEST(AppBackgroundThemeTest, SelectionReplacesThePictureOnlyAndLerpSwitchesItHalfway)
{
    const AppThemeData& neon = AppThemeCatalog::of(AppThemeId::neon).theme;
    const AppThemeData once = neon.withAppBackgroundImageSelection(QString("a.jpg"));
    // Applied to the result of the first selection, not to neon, to show that selections replace
    // each other and that overlay and tokens don't drift when they are repeated.
    const AppThemeData twice = once.withAppBackgroundImageSelection(QString("b.jpg"));
    EXPECT_EQ(*twice.background.imageAssetPath, "b.jpg");
    EXPECT_EQ(twice.background.overlayTop, neon.background.overlayTop);
    EXPECT_EQ(twice.tokens, neon.tokens);

    const AppBackgroundTheme from = once.background;
    const AppBackgroundTheme to =
        AppThemeCatalog::of(AppThemeId::vibing).theme.background.withImageAssetPath(QString("c.jpg"));
    // A path can't be blended, so the picture jumps. The target's picture takes over at exactly
    // 0.5, while 0.49 still keeps the old one.
    EXPECT_EQ(*from.lerp(to, 0.49).imageAssetPath, "a.jpg");
    EXPECT_EQ(*from.lerp(to, 0.5).imageAssetPath, "c.jpg");
    EXPECT_DOUBLE_EQ(from.lerp(to, 0.5).panelOpacity, (0.84 + 0.88) / 2);
    // Being different from both ends shows that the overlay colour is truly blended and doesn't
    // jump as the picture does.
    EXPECT_NE(from.lerp(to, 0.5).overlayTop, from.overlayTop);
    EXPECT_NE(from.lerp(to, 0.5).overlayTop, to.overlayTop);
}

TEST(AppBackgroundThemeTest, CoverCropsByTheAlignment)
{
    AppBackgroundTheme background;
    background.alignment = AppBackgroundTheme::topLeft;
    // A 16:10 picture in a square area is scaled to the height and keeps its left edge.
    EXPECT_EQ(background.coverRect(QSizeF(1600, 1000), QRectF(0, 0, 500, 500)), QRectF(0, 0, 800, 500));
    // The zero point centres the picture. The scale is the larger of 500 / 1600 and 500 / 1000, so
    // 0.5, which gives 800 by 500. The 300 of spare width is split evenly, hence x = -150.
    background.alignment = QPointF(0, 0);
    EXPECT_EQ(background.coverRect(QSizeF(1600, 1000), QRectF(0, 0, 500, 500)), QRectF(-150, 0, 800, 500));
    // A tall window: scaled to the width, cropped top and bottom.
    EXPECT_EQ(background.coverRect(QSizeF(1600, 1000), QRectF(0, 0, 400, 1000)), QRectF(-600, 0, 1600, 1000));
}

TEST(AppBackgroundImageCatalogTest, CategoriesSectionsAndDescriptions)
{
    // Indexed by the numeric value of the category, so this relies on the three categories having
    // the values 0 to 2. A fourth category needs a larger array.
    int counts[3] = {0, 0, 0};
    for (const auto id : AppBackgroundImageCatalog::ids()) {
        const AppBackgroundImageDefinition definition = AppBackgroundImageCatalog::of(id);
        // Guards the lookup: an entry filed under the wrong id would return another picture's
        // definition.
        EXPECT_EQ(definition.id, id);
        EXPECT_FALSE(definition.description.isEmpty()) << definition.label.toStdString();
        EXPECT_TRUE(definition.description.endsWith('.')) << definition.label.toStdString();
        ++counts[static_cast<int>(definition.category)];
    }
    EXPECT_EQ(counts[0], 40);
    EXPECT_EQ(counts[1], 30);
    EXPECT_EQ(counts[2], 20);
    EXPECT_EQ(AppBackgroundImageCatalog::of(Id::harvestLines).description,
              "Warm ochre and brown brushstrokes with cozy depth.");
    EXPECT_EQ(AppBackgroundImageCatalog::of(Id::mistyRiver).category, AppBackgroundImageCategory::nature);
    EXPECT_EQ(AppBackgroundImageCatalog::of(Id::amethystDrift).category, AppBackgroundImageCategory::abstracts);
    EXPECT_EQ(AppBackgroundImageCatalog::of(Id::alpineStillness).category, AppBackgroundImageCategory::nature);

    const auto& sections = AppBackgroundImageCatalog::sections();
    ASSERT_EQ(sections.size(), 3u);
    // Reduces a section to its labels in display order, so the checks below pin positions as well
    // as membership.
    const auto labels = [](const AppBackgroundImageSectionDefinition& section) {
        QStringList result;
        for (const auto& image : section.images) {
            result.append(image.label);
        }
        return result;
    };
    const QStringList abstracts = labels(sections[0]);
    EXPECT_EQ(sections[0].title, "Abstract");
    EXPECT_EQ(abstracts.size(), 40);
    EXPECT_EQ(abstracts.mid(0, 2), QStringList({"Coral Flow", "Amethyst Drift"}));
    // Positions in the middle are checked too, since the first and last labels alone wouldn't
    // reveal a reordering between them.
    EXPECT_EQ(abstracts.mid(12, 3), QStringList({"Copper Eclipse", "Soft Waves", "Blue Waves"}));
    EXPECT_EQ(abstracts.last(), "Harvest Lines");
    const QStringList nature = labels(sections[1]);
    EXPECT_EQ(nature.size(), 30);
    EXPECT_EQ(nature.mid(0, 2), QStringList({"Misty River", "Alpine Stillness"}));
    EXPECT_EQ(nature.mid(20, 2), QStringList({"Palm Cove", "Pastel Shore"}));
    EXPECT_EQ(nature.last(), "Golden Dunes");
    EXPECT_EQ(labels(sections[2]).size(), 20);
    EXPECT_EQ(labels(sections[2]).first(), "Nebula Silk");
    // Sections and definitions both state a category, and the two have to agree for each image.
    for (const auto& section : sections) {
        for (const auto& image : section.images) {
            EXPECT_EQ(image.category, section.category) << image.label.toStdString();
        }
    }
}

TEST(AppBackgroundImageCatalogTest, EveryPictureIsDrawnAndLoads)
{
    for (const auto id : AppBackgroundImageCatalog::ids()) {
        const QString path = AppBackgroundImageCatalog::assetPathOf(id);
        const QString file = AppAssetLocator::resolve(path);
        // Stops at the first path that doesn't resolve, because the reader checks below mean
        // nothing without a file.
        ASSERT_FALSE(file.isEmpty()) << path.toStdString();
        QImageReader reader(file);
        // The format comes from the reader and not from the .jpg ending. Format and size are read
        // without decoding the whole picture, which keeps the loop over the full catalogue quick.
        EXPECT_EQ(reader.format(), "jpeg") << path.toStdString();
        // Large enough to fill a big window without visible blockiness.
        EXPECT_GE(reader.size().width(), 1920) << path.toStdString();
        EXPECT_GE(reader.size().height(), 1200) << path.toStdString();
    }
    // A missing file and a blank path both give an empty result instead of an error, so callers
    // have to test for emptiness.
    EXPECT_TRUE(AppAssetLocator::resolve("assets/images/theme_backgrounds/missing_wallpaper.jpg").isEmpty());
    EXPECT_TRUE(AppAssetLocator::resolve("  ").isEmpty());
}

} // namespace
} // namespace quillory
