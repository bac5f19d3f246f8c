/*
 * Shows one directory as a title with an \"Open\" button beside it, the description and the path
 * below, all on a painted, outlined surface. The card opens nothing itself: a click only emits
 * openRequested with the path, and the owner decides what happens. It keeps its own copy of the
 * descriptor, so the path stays available after the list it came from is gone.
 */
#include "presentation/workspace/drawer/drawer_app_directory_card.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

DrawerAppDirectoryCard::DrawerAppDirectoryCard(const AppDirectoryDescriptor& descriptor, int index, QWidget* parent)
    : QWidget(parent)
    , descriptor_(descriptor)
{
    // The index makes the names of sibling cards distinct: index 0 gives
    // \"drawerAppDirectoryCard-0\", and its button \"drawerAppDirectoryCard-0OpenButton\".
    const QString key = QStringLiteral("drawerAppDirectoryCard-%1").arg(index);
    setObjectName(key);
    auto* title = new QLabel(descriptor.title, this);
    title->setObjectName(key + QStringLiteral("Title"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    auto* description = new QLabel(descriptor.description, this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    // The theme's hint colour, which follows a change of theme.
    description->setForegroundRole(QPalette::PlaceholderText);
    auto* path = new QLabel(descriptor.path, this);
    path->setObjectName(key + QStringLiteral("Path"));
    path->setTextFormat(Qt::PlainText);
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    path->setCursor(Qt::IBeamCursor);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own; it takes the small body size here, so
    // the path matches the description above it.
    mono.setPixelSize(AppTypography::font(AppTextStyle::bodySmall, font()).pixelSize());
    path->setFont(mono);
    // A long path without separators still wraps inside the card.
    path->setMinimumWidth(1);
    auto* open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(key + QStringLiteral("OpenButton"));
    // The visible text is the same on each card, so the accessible name adds the title to tell the
    // buttons apart for a screen reader.
    open->setAccessibleName(QStringLiteral("Open ") + descriptor.title);
    open->setToolTip(QStringLiteral("Show this directory in the file manager"));
    open->setCursor(Qt::PointingHandCursor);
    open->setFont(AppTypography::font(AppTextStyle::labelMedium, font()));
    // Reads the member rather than the constructor's reference parameter, which may no longer be
    // valid when the click comes.
    connect(open, &QPushButton::clicked, this, [this] { emit openRequested(descriptor_.path); });

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // The title takes the spare width and wraps within it, while the button keeps its size and
    // stays at the top beside a title of several lines.
    heading->addWidget(title, 1);
    heading->addWidget(open, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(4);
    column->addLayout(heading);
    column->addWidget(description);
    column->addWidget(path);
}

void DrawerAppDirectoryCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel on each side keeps the outline inside the widget, where it is not
    // clipped.
    AppSurfacePainter::paintSurface(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 14, theme.baseSurfaceColor(),
                                    theme.scheme.outlineVariant);
}

} // namespace quillory
