// A theme switch repaints the whole window: every view takes the new palette and draws with the
// new tokens, and the themed background keeps its wallpaper, scaled once for the window's size.
// Measured against a plain repaint of the same window.
#include "appearance_showcase.h"
#include "benchmark_ratio.h"

#include "application/services/theme/app_theme_catalog.h"
#include "presentation/appearance/app_appearance.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace quillory {
namespace {

AppearanceShowcase& showcase()
{
    static AppearanceShowcase* shown = [] {
        auto* created = new AppearanceShowcase;
        created->wallpaper().selectImage(AppBackgroundImageId::coralFlow);
        created->window().show();
        QCoreApplication::processEvents();
        return created;
    }();
    return *shown;
}

void BM_PlainRepaint(benchmark::State& state)
{
    QWidget& window = showcase().window();
    for (auto _ : state) {
        window.repaint();
    }
}

void BM_ThemeSwitchRepaint(benchmark::State& state)
{
    AppearanceShowcase& shown = showcase();
    const AppThemeData dark = AppThemeCatalog::of(AppThemeId::aurora)
                                  .theme.withAppBackgroundImageSelection(shown.wallpaper().selectedImageAssetPath());
    const AppThemeData light = AppThemeCatalog::of(AppThemeId::vibing)
                                   .theme.withAppBackgroundImageSelection(shown.wallpaper().selectedImageAssetPath());
    bool toDark = true;
    for (auto _ : state) {
        shown.appearance().setTheme(toDark ? dark : light);
        shown.window().repaint();
        toDark = !toDark;
    }
}

} // namespace

BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeSwitchRepaint)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio themeSwitchRatio{"theme switch repaint", "BM_ThemeSwitchRepaint", "BM_PlainRepaint", 2.0};

} // namespace quillory
