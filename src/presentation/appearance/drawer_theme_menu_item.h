#pragma once

#include "application/services/theme/quillory_theme_definition.h"

#include <QWidget>

namespace quillory {

// One row of the theme menu: the theme's own swatch, its label (primary and bold when it is the
// active theme) and a check mark for the active one.
class DrawerThemeMenuItem final : public QWidget {
    Q_OBJECT

public:
    DrawerThemeMenuItem(const QuilloryThemeDefinition& definition, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool selected_;
};

} // namespace quillory
