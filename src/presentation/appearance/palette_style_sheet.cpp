/*
 * Replaces palette(...) references in a widget's style sheet with real colours, and writes the
 * sheet again when the palette behind them changes. The unexpanded sheet lives in a child object
 * of the widget, which watches the widget and its parent through event filters. Colours are taken
 * from the parent's palette; a widget without a parent uses its own.
 */
#include "presentation/appearance/palette_style_sheet.h"

#include <QEvent>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

namespace quillory {
namespace {

const QHash<QString, QPalette::ColorRole>& roles()
{
    // Keys must consist of lower-case letters and hyphens, because the pattern in expanded
    // captures nothing else.
    static const QHash<QString, QPalette::ColorRole> names = {
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("window-text"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("alternate-base"), QPalette::AlternateBase},
        {QStringLiteral("text"), QPalette::Text},
        {QStringLiteral("placeholder-text"), QPalette::PlaceholderText},
        {QStringLiteral("button"), QPalette::Button},
        {QStringLiteral("button-text"), QPalette::ButtonText},
        {QStringLiteral("bright-text"), QPalette::BrightText},
        {QStringLiteral("light"), QPalette::Light},
        {QStringLiteral("midlight"), QPalette::Midlight},
        {QStringLiteral("mid"), QPalette::Mid},
        {QStringLiteral("dark"), QPalette::Dark},
        {QStringLiteral("shadow"), QPalette::Shadow},
        {QStringLiteral("highlight"), QPalette::Highlight},
        {QStringLiteral("highlighted-text"), QPalette::HighlightedText},
        {QStringLiteral("link"), QPalette::Link},
        {QStringLiteral("link-visited"), QPalette::LinkVisited},
    };
    return names;
}

} // namespace

PaletteStyleSheet::PaletteStyleSheet(QWidget* widget, QString sheet)
    : QObject(widget)
    , widget_(widget)
    , sheet_(std::move(sheet))
{
    setObjectName(QStringLiteral("paletteStyleSheet"));
    widget->installEventFilter(this);
    watchParent();
}

void PaletteStyleSheet::watchParent()
{
    if (parent_ != nullptr) {
        // Otherwise the former parent would go on sending its events here after the widget has
        // moved away.
        parent_->removeEventFilter(this);
    }
    parent_ = widget_->parentWidget();
    if (parent_ != nullptr) {
        parent_->installEventFilter(this);
    }
}

void PaletteStyleSheet::apply(QWidget* widget, const QString& sheet)
{
    // Only direct children are searched, because a nested widget may have a PaletteStyleSheet of
    // its own. Reusing the one found means a second call swaps the sheet without installing more
    // filters; it is deleted together with the widget.
    auto* kept = widget->findChild<PaletteStyleSheet*>(QString(), Qt::FindDirectChildrenOnly);
    if (kept == nullptr) {
        kept = new PaletteStyleSheet(widget, sheet);
    }
    kept->sheet_ = sheet;
    kept->write();
}

QString PaletteStyleSheet::expanded(const QString& sheet, const QPalette& palette)
{
    static const QRegularExpression reference(QStringLiteral("palette\\(\\s*([a-z-]+)\\s*\\)"));
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += sheet.mid(from, match.capturedStart() - from);
        const auto role = roles().constFind(match.captured(1));
        // With opaque black text, "color: palette(text);" becomes "color: #ff000000;", the first
        // two digits being the alpha. A name missing from the table is copied through unchanged.
        result += role == roles().cend() ? match.captured(0) : palette.color(*role).name(QColor::HexArgb);
        from = match.capturedEnd();
    }
    // Adds what follows the last reference; a sheet without references is copied whole, as from is
    // still 0.
    result += sheet.mid(from);
    return result;
}

void PaletteStyleSheet::write()
{
    // The palette the widget inherits: its own may already carry the sheet's colours.
    const QWidget* parent = widget_->parentWidget();
    const QPalette inherited = parent != nullptr ? parent->palette() : widget_->palette();
    const QString sheet = expanded(sheet_, inherited);
    // Setting a sheet restyles the widget and can send it a PaletteChange, which for a widget
    // without a parent leads back here. Skipping an unchanged text ends that round and saves the
    // restyling.
    if (sheet != widget_->styleSheet()) {
        widget_->setStyleSheet(sheet);
    }
    // Qt gives a widget with a style sheet the application's palette rather than its parent's; the
    // colours the sheet leaves alone (the text, the placeholder) must be the theme's.
    if (parent != nullptr && widget_->palette() != inherited) {
        widget_->setPalette(inherited);
    }
}

bool PaletteStyleSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::ParentChange) {
        // write looks up the current parent itself, but later palette changes are matched against
        // parent_, so the filter has to move as well.
        watchParent();
        write();
    } else if (event->type() == QEvent::PaletteChange &&
               (watched == parent_ || (watched == widget_ && parent_ == nullptr))) {
        // The parent's palette is the one the sheet is written from; the widget's own may not change
        // at all while the sheet sets its colours.
        write();
    }
    // Events are only observed: the base class returns false, so they still reach the widget they
    // were meant for.
    return QObject::eventFilter(watched, event);
}

} // namespace quillory
