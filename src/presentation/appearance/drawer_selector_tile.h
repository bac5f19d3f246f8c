#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;

namespace quillory {

class DrawerSelectorHandle;
class DrawerValueChip;
class GradientIconBadge;

// A drawer tile that names the active choice and opens a menu anchored to itself: a gradient
// badge, a title over "<choice> is active", and a chip previewing the choice. It attaches to its
// handle while it is shown, so the keyboard can open its menu. A screen reader reads it as a
// button named by its title, whose press opens the menu as a click does.
class DrawerSelectorTile : public QWidget {
    Q_OBJECT

public:
    ~DrawerSelectorTile() override;

    // Opens the menu, only while the tile is shown; `focusFirstOption` when opened from the
    // keyboard.
    virtual void openMenu(bool focusFirstOption) = 0;

    QString subtitle() const;
    // The tile's rectangle in its window's coordinates: the menu's anchor.
    QRect anchorRect() const;

signals:
    // A click, Enter or Space, or a screen reader's press: the menu opens.
    void activated();

protected:
    DrawerSelectorTile(const QString& key, AppGlyph glyph, const QString& title, DrawerSelectorHandle* handle,
                       QWidget* parent);

    GradientIconBadge& badge() const { return *badge_; }
    DrawerValueChip& chip() const { return *chip_; }
    void setSubtitle(const QString& text);
    // Re-reads the choice and the theme's colours.
    virtual void refresh() = 0;

    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<DrawerSelectorHandle> handle_;
    GradientIconBadge* badge_;
    QLabel* title_;
    QLabel* subtitle_;
    DrawerValueChip* chip_;
};

} // namespace quillory
