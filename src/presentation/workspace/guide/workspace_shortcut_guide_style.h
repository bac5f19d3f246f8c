#pragma once

#include <QColor>

namespace quillory {

struct AppThemeData;

// The colours of the guide's rows and keycaps.
struct WorkspaceShortcutGuideStyle {
    QColor textColor;
    QColor mutedTextColor;
    QColor keycapTopColor;
    QColor keycapBottomColor;
    QColor keycapBorderColor;
    QColor keycapShadowColor;

    // The overlay's panel is dark in every theme, so its rows are too.
    static WorkspaceShortcutGuideStyle overlay()
    {
        return {QColor::fromRgba(0xFFF1F2F4), QColor::fromRgba(0xFF9BA2AC), QColor::fromRgba(0xFF373C44),
                QColor::fromRgba(0xFF292D34), QColor::fromRgba(0xFF5B626C), QColor::fromRgba(0x66000000)};
    }

    // Rows on a surface of the theme (the empty task pane's hints): its text colours, keycaps of the
    // surface faintly tinted with the primary colour, stronger in a dark theme.
    static WorkspaceShortcutGuideStyle forThemeSurface(const AppThemeData& theme);
};

} // namespace quillory
