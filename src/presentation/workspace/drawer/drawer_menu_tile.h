#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace quillory {

// A drawer tile: a gradient badge, the title in bold over a small hint-coloured subtitle, an
// optional trailing view and a chevron, on a rounded card. A click or Enter anywhere on it emits
// activated(). Segmented tiles put their choices below the texts and show no chevron.
class DrawerMenuTile final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString symbol;
        QColor accentStart;
        QColor accentEnd;
        bool chevron = true;
        // A tinted surface and border for destructive tiles; invalid colours keep the theme's.
        QColor surface;
        QColor border;
        // Drawn in place of `symbol`, for a symbol the fonts lack.
        std::optional<AppGlyph> glyph;
    };

    DrawerMenuTile(const QString& key, const QString& title, const QString& subtitle, const Look& look,
                   QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // A blank subtitle hides its line.
    void setSubtitle(const QString& subtitle);
    // Shown between the texts and the chevron; the tile owns it.
    void setTrailing(QWidget* trailing);
    // Shown under the badge and the texts; the tile owns it.
    void setBelow(QWidget* below);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* trailingSlot_;
    QVBoxLayout* column_;
};

} // namespace quillory
