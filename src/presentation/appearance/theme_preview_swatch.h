#pragma once

#include "application/services/theme/app_theme_data.h"

#include <QWidget>

namespace quillory {

// A pill in a theme's own colours (whatever theme is active): its surface, outline, and two
// circles, its primary colour and its low surface container.
class ThemePreviewSwatch final : public QWidget {
    Q_OBJECT

public:
    ThemePreviewSwatch(const AppThemeData& theme, QSize size, qreal inset, QWidget* parent = nullptr);

    void setTheme(const AppThemeData& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppThemeData theme_;
    qreal inset_;
};

} // namespace quillory
