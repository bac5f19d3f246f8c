#include "application/services/theme/app_theme_catalog.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/shared/app_panel_surface.h"
#include "presentation/shared/app_split_button_surface.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/shared/dismissible_selection_area.h"
#include "presentation/shared/quillory_header_icon.h"
#include "support/image_channel_difference.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillory {
namespace {

QColor pixelAt(QWidget& widget, qreal xShare, qreal yShare)
{
    const QImage image = widget.grab().toImage();
    return image.pixelColor(static_cast<int>(xShare * image.width()), static_cast<int>(yShare * image.height()));
}

TEST(QuilloryHeaderIconTest, KeepsItsProportionsAtEverySizeAndFollowsTheAccent)
{
    for (const qreal size : {28.0, 46.0}) {
        QuilloryHeaderIcon icon(size);
        EXPECT_EQ(icon.size(), QSize(static_cast<int>(size), static_cast<int>(size)));
        // The rounded corner is outside the tile; the cursor bar is drawn in near-white.
        EXPECT_LT(pixelAt(icon, 0.0, 0.0).alpha(), 40) << size;
        const QColor cursor = pixelAt(icon, 0.585, 0.61);
        EXPECT_GT(cursor.lightness(), 200) << size;
    }

    QuilloryHeaderIcon icon(46);
    const QColor before = pixelAt(icon, 0.5, 0.9);
    icon.setAccentGlow(QColor::fromRgba(0xFFC68E31u), QColor::fromRgba(0xFFE0BD67u), QColor::fromRgba(0x28C68E31u));
    EXPECT_NE(pixelAt(icon, 0.5, 0.9), before);
}

TEST(AppSplitButtonSurfaceTest, OneHoverStateAndANarrowFrameWhenAskedFor)
{
    auto* main = new QPushButton("Project");
    auto* menu = new QPushButton("v");
    AppSplitButtonSurface surface(main, menu, false, false);
    EXPECT_EQ(surface.sizeHint().width(), main->sizeHint().width() + 1 + menu->sizeHint().width());
    EXPECT_EQ(surface.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    const QColor resting = surface.borderColor();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&surface, &enter);
    EXPECT_TRUE(surface.isHovered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface.borderColor() != resting; }, 2000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&surface, &leave);
    EXPECT_FALSE(surface.isHovered());
}

TEST(DismissibleSelectionAreaTest, AClickOutsideEndsTheSelectionAndTakesTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Select this prompt text");
    auto* area = new DismissibleSelectionArea(label);
    auto* outside = new QPushButton("Elsewhere");
    layout->addWidget(area);
    layout->addWidget(outside);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Without a window manager (Xvfb) nothing activates the window by itself.
    QApplication::setActiveWindow(&window);

    label->setSelection(0, 6);
    label->setFocus();
    ASSERT_TRUE(label->hasSelectedText());
    ASSERT_TRUE(label->hasFocus());
    QTest::mousePress(outside, Qt::LeftButton);
    QTest::mouseRelease(outside, Qt::LeftButton);
    EXPECT_FALSE(label->hasSelectedText());
    EXPECT_FALSE(label->hasFocus());
}

TEST(AppThemedBackgroundTest, FollowsTheWindowThemeWallpaperAndOverlay)
{
    QWidget window;
    auto* background = new AppThemedBackground(new QWidget, &window);
    background->resize(120, 80);
    const AppThemeData neon = AppThemeCatalog::of(AppThemeId::neon).theme;
    auto* appearance = new AppAppearance(&window, neon.withAppBackgroundImageSelection(std::nullopt));

    EXPECT_FALSE(background->hasOverlay());
    EXPECT_EQ(pixelAt(*background, 0.5, 0.5), QColor::fromRgba(0xFF0D1016u));

    appearance->setTheme(neon.withAppBackgroundImageSelection(QString("   ")));
    EXPECT_FALSE(background->hasWallpaper());
    EXPECT_EQ(pixelAt(*background, 0.5, 0.5), QColor::fromRgba(0xFF0D1016u));

    appearance->setTheme(
        neon.withAppBackgroundImageSelection(QString("assets/images/theme_backgrounds/coral_flow_wallpaper.jpg")));
    EXPECT_TRUE(background->hasOverlay());
    EXPECT_TRUE(background->wallpaperLoaded());
    EXPECT_NE(pixelAt(*background, 0.5, 0.5), QColor::fromRgba(0xFF0D1016u));

    AppThemeData clear = appearance->theme();
    clear.background.overlayTop = Qt::transparent;
    clear.background.overlayBottom = QColor::fromRgba(0x00FFFFFFu);
    appearance->setTheme(clear);
    EXPECT_FALSE(background->hasOverlay());
}

// The panel over a stand-in for the wallpaper, painted only within `area`.
QImage panelPainted(AppPanelSurface& panel, const QRect& area)
{
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 60));
    // Rendered where it stands: render() puts the region's corner at the offset it is given.
    panel.render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);
    return image;
}

// A list repaints only the part of the panel behind it, which comes from kept pixels: they stand
// where painting the whole surface puts it, at the size the panel has now.
TEST(AppPanelSurfaceTest, APartRepaintedShowsWhatTheWholeSurfaceShowsAfterEveryResize)
{
    AppPanelSurface panel;
    for (const QSize size : {QSize(220, 320), QSize(260, 180), QSize(220, 320)}) {
        panel.resize(size);
        const QImage whole = panelPainted(panel, panel.rect());
        // From below the top corners to the bottom, as a list's rows and scroll bar stand.
        const QRect part(0, 40, size.width(), size.height() - 40);
        const QImage partly = panelPainted(panel, part);
        EXPECT_NE(partly.pixelColor(part.center()), QColor(30, 120, 60)) << size.width() << "x" << size.height();
        // Blending kept premultiplied pixels rounds each channel once more than painting does.
        EXPECT_LE(testing::largestChannelDifference(whole.copy(part), partly.copy(part)), 2)
            << size.width() << "x" << size.height();
    }
}

} // namespace
} // namespace quillory
