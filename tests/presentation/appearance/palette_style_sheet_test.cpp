/*
 * Checks how a style sheet's palette(role) entries become fixed colours, and how a widget's sheet
 * is rewritten when its palette changes. One test covers the plain text expansion, the other a
 * button that inherits its parent's palette.
 */
#include "presentation/appearance/palette_style_sheet.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Sets the two roles the tests use, in all colour groups, so the result does not depend on whether
// a widget is active or disabled.
QPalette paletteWith(const QColor& text, const QColor& highlight)
{
    QPalette palette;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

TEST(PaletteStyleSheetTest, WritesEachRoleAsItsColourAndLeavesUnknownRolesAlone)
{
    const QPalette palette = paletteWith(QColor(0x11, 0x22, 0x33), QColor(0x44, 0x55, 0x66));
    // Colours are written alpha first, so opaque 11 22 33 becomes #ff112233. Spaces inside the
    // brackets are accepted, and a name that is no role stays as it was.
    EXPECT_EQ(PaletteStyleSheet::expanded(QStringLiteral("QPushButton { color: palette(text); background: "
                                                         "palette( highlight ); border: palette(nonsense); }"),
                                          palette),
              QStringLiteral("QPushButton { color: #ff112233; background: #ff445566; border: palette(nonsense); }"));
    EXPECT_EQ(PaletteStyleSheet::expanded(QStringLiteral("QLabel { border: none; }"), palette),
              QStringLiteral("QLabel { border: none; }"));
}

// Qt would take the application's colours for palette(role); the widget takes those of the palette
// it inherits, and again when that palette changes (a new theme).
TEST(PaletteStyleSheetTest, FollowsThePaletteTheWidgetInherits)
{
    QWidget parent;
    parent.setPalette(paletteWith(Qt::red, Qt::blue));
    auto* button = new QPushButton(QStringLiteral("New task"), &parent);
    PaletteStyleSheet::apply(button,
                             QStringLiteral("QPushButton { color: palette(text); background: palette(highlight); }"));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { color: #ffff0000; background: #ff0000ff; }"));

    // Only the parent is touched: Qt passes the change down to the button, whose sheet must then
    // be built again from the original text with its palette(role) entries.
    parent.setPalette(paletteWith(Qt::green, Qt::black));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { color: #ff00ff00; background: #ff000000; }"));

    // A second call replaces the sheet and keeps following.
    PaletteStyleSheet::apply(button, QStringLiteral("QPushButton { color: palette(highlight); }"));
    parent.setPalette(paletteWith(Qt::green, Qt::yellow));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { color: #ffffff00; }"));
    // The follower is a child of the button and is reused by the second call; two of them would
    // overwrite each other's sheet at each palette change.
    EXPECT_EQ(button->findChildren<PaletteStyleSheet*>().size(), 1);
}

} // namespace
} // namespace quillory
