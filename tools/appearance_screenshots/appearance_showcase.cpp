/*
 * Builds the showcase window from the program's own appearance widgets, with preferences kept in a
 * temporary directory. The controllers are restored first, then the appearance follows them, and
 * the tiles and the status colour screen are created on the same controllers. A selection made
 * through a controller therefore reaches the window's styling and the widgets from one source.
 */
#include "appearance_showcase.h"

#include "application/services/theme/app_theme_catalog.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/drawer_background_image_selector_tile.h"
#include "presentation/appearance/drawer_theme_selector_tile.h"
#include "presentation/appearance/status_color_settings_screen.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/shared/quillory_header_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {
namespace {

// A side panel whose surface turns translucent over a wallpaper.
class ShowcasePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Looks the theme up at every paint, so a repaint is enough to pick up a switch. The shadow is
    // drawn first because the surface has to cover its inner part. The surface is inset by 12
    // pixels, but 6 on the right: a panel 340 wide shows one of 322.
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        const QRectF panel = QRectF(rect()).adjusted(12, 12, -6, -12);
        AppSurfacePainter::paintShadow(painter, panel, 18, theme.panelShadow());
        AppSurfacePainter::paintSurface(painter, panel, 18,
                                        theme.background.resolvePanelSurfaceColor(theme.scheme.surface),
                                        theme.tokens.surfaceCardOutline);
    }
};

} // namespace

AppearanceShowcase::AppearanceShowcase()
    : preferences_(directory_.filePath(QStringLiteral("preferences.json")))
    , window_(std::make_unique<QWidget>())
{
    // Restoring precedes `follow`, so the appearance starts from settled controllers. The
    // directory is new, so no choice from an earlier run can influence the pictures.
    theme_.restore();
    wallpaper_.restore();
    statusColors_.restore();
    window_->resize(1200, 800);
    appearance_ = new AppAppearance(window_.get(), AppThemeCatalog::fallbackTheme());
    appearance_->follow(theme_, wallpaper_, &statusColors_);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* panel = new ShowcasePanel(content);
    panel->setFixedWidth(340);
    auto* column = new QVBoxLayout(panel);
    // These margins count from the widget's edge, not the painted surface. Less the insets in
    // `paintEvent`, they leave 16 pixels on each side: 28 - 12 and 22 - 6. Change both places
    // together.
    column->setContentsMargins(28, 28, 22, 28);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(new QuilloryHeaderIcon(28, panel));
    auto* name = new QLabel(QStringLiteral("Quillory"), panel);
    name->setFont(AppTypography::font(AppTextStyle::titleLarge, name->font()));
    header->addWidget(name, 1);
    column->addLayout(header);
    column->addSpacing(8);
    themeTile_ = new DrawerThemeSelectorTile(theme_, nullptr, panel);
    wallpaperTile_ = new DrawerBackgroundImageSelectorTile(wallpaper_, nullptr, panel);
    column->addWidget(themeTile_);
    column->addWidget(wallpaperTile_);
    // Takes up the spare height, keeping header and tiles at the top.
    column->addStretch(1);
    row->addWidget(panel);
    // The only stretching item beside the fixed panel: of a row 1200 wide it gets 860.
    row->addWidget(new StatusColorSettingsScreen(statusColors_, content), 1);

    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // `content` was created without a parent and is handed to the background here, which puts it
    // in the window.
    layout->addWidget(new AppThemedBackground(content, window_.get()));
}

AppearanceShowcase::~AppearanceShowcase() = default;

} // namespace quillory
