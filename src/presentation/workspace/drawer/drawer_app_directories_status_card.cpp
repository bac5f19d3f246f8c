/*
 * Lays out an icon beside a bold title and a wrapped message on a painted, outlined surface. The
 * key given to the constructor names the card and, with a suffix, its two text labels; title() and
 * message() read the texts back through those names instead of keeping copies.
 */
#include "presentation/workspace/drawer/drawer_app_directories_status_card.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kIconSize = 22;

} // namespace

DrawerAppDirectoriesStatusCard::DrawerAppDirectoriesStatusCard(const QString& key, const QString& title,
                                                               const QString& message, const QString& symbol, bool busy,
                                                               QWidget* parent)
    : QWidget(parent)
{
    // The key \"drawerAppDirectoriesError\", for example, gives the labels
    // \"drawerAppDirectoriesErrorTitle\" and \"drawerAppDirectoriesErrorMessage\".
    setObjectName(key);
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QWidget* icon = nullptr;
    if (busy) {
        // An endless bar turns in place of a symbol while the list is asked for.
        auto* spinner = new QProgressBar(this);
        // Equal minimum and maximum of 0 put the bar into Qt's busy mode, which shows activity
        // without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setAccessibleName(QStringLiteral("Loading"));
        icon = spinner;
    } else {
        auto* label = new QLabel(symbol, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QFont symbolFont = font();
        // 22 - 4 gives an 18 pixel glyph, which leaves room around it inside the fixed icon
        // square.
        symbolFont.setPixelSize(kIconSize - 4);
        label->setFont(symbolFont);
        QPalette tint = label->palette();
        tint.setColor(QPalette::WindowText, theme.scheme.primary);
        label->setPalette(tint);
        icon = label;
    }
    // Spinner and symbol get the same square, so the texts start at the same place in each state.
    icon->setFixedSize(kIconSize, kIconSize);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(key + QStringLiteral("Title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    auto* text = new QLabel(message, this);
    text->setObjectName(key + QStringLiteral("Message"));
    // The message can be the text of an exception; as plain text any markup in it is shown
    // literally. It can also be selected, so the user can copy it.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    // The theme's hint colour, which follows a change of theme.
    text->setForegroundRole(QPalette::PlaceholderText);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(heading);
    texts->addWidget(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
}

// Finds the label by the name derived from objectName(), so the card must keep the name its
// constructor set; after a rename the lookup would return null.
QString DrawerAppDirectoriesStatusCard::title() const
{
    return findChild<QLabel*>(objectName() + QStringLiteral("Title"))->text();
}

QString DrawerAppDirectoriesStatusCard::message() const
{
    return findChild<QLabel*>(objectName() + QStringLiteral("Message"))->text();
}

void DrawerAppDirectoriesStatusCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn one pixel inside the widget, so the outline is not cut off at the edge: a card 300
    // wide paints a surface 298 wide.
    AppSurfacePainter::paintSurface(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 14, theme.baseSurfaceColor(),
                                    theme.scheme.outlineVariant);
}

} // namespace quillory
