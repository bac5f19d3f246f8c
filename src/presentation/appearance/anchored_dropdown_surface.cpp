#include "presentation/appearance/anchored_dropdown_surface.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/anchored_dropdown_placement.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory {
namespace {

// The visible card: the scheme's surface, 12 px corners, a 1 px outline-variant border and the
// shadow of a raised surface.
class SurfaceCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Presses on the card, between its rows too, never reach the barrier.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        AppSurfacePainter::paintSurface(painter, rect(), AnchoredDropdownSurface::cornerRadius, theme.scheme.surface,
                                        theme.scheme.outlineVariant, 1);
    }
};

} // namespace

AnchoredDropdownSurface* AnchoredDropdownSurface::show(QWidget* context, const QRect& anchor, const QString& label,
                                                       QWidget* content, const QString& surfaceKey, int width,
                                                       int height, bool alignEndToAnchor,
                                                       const QList<QKeySequence>& dismissShortcuts)
{
    auto* surface = new AnchoredDropdownSurface(context->window(), anchor, label, content, surfaceKey, width, height,
                                                alignEndToAnchor, dismissShortcuts);
    surface->QWidget::show();
    surface->raise();
    surface->setFocus(Qt::PopupFocusReason);
    return surface;
}

AnchoredDropdownSurface* AnchoredDropdownSurface::of(const QWidget* content)
{
    for (QWidget* at = content != nullptr ? content->parentWidget() : nullptr; at != nullptr; at = at->parentWidget()) {
        if (auto* surface = qobject_cast<AnchoredDropdownSurface*>(at)) {
            return surface;
        }
    }
    return nullptr;
}

AnchoredDropdownSurface::AnchoredDropdownSurface(QWidget* window, const QRect& anchor, const QString& label,
                                                 QWidget* content, const QString& surfaceKey, int width, int height,
                                                 bool alignEndToAnchor, QList<QKeySequence> dismissShortcuts)
    : QWidget(window)
    , surface_(new SurfaceCard(this))
    , scroll_(new QScrollArea(surface_))
    , anchor_(anchor)
    , width_(width)
    , height_(height)
    , alignEnd_(alignEndToAnchor)
    , dismissShortcuts_(std::move(dismissShortcuts))
    , previousFocus_(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("anchoredDropdownBarrier"));
    setAccessibleName(label);
    AccessibleTraits::setRole(*this, QAccessible::PopupMenu);
    AccessibleTraits::markAsCover(*this);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    surface_->setObjectName(surfaceKey.isEmpty() ? QStringLiteral("anchoredDropdownSurface") : surfaceKey);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(content);
    // setWidget fills the content's background; the card's rounded surface must show through.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(surface_);
    // The content gets the full requested height (the 1 px border is drawn over its clear edge),
    // so a list that fits shows no scroll bar.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    window->installEventFilter(this);
    // A section of the content opening or closing changes whether it fits.
    content->installEventFilter(this);
    place();
}

void AnchoredDropdownSurface::place()
{
    setGeometry(parentWidget()->rect());
    surface_->setGeometry(AnchoredDropdownPlacement::place(size(), anchor_, width_, height_, alignEnd_,
                                                           bounds_.value_or(QRect(QPoint(0, 0), size()))));
    showScrollBarOnlyForOverflow();
}

void AnchoredDropdownSurface::showScrollBarOnlyForOverflow()
{
    // Content that fits scrolls nowhere; the scroll area would still show its bar for content
    // exactly its own height. Content taller than the surface (a long list under a capped height,
    // or a surface the window cut short) keeps its bar.
    const QWidget* content = scroll_->widget();
    const int needed =
        content->hasHeightForWidth() ? content->heightForWidth(surface_->width()) : content->sizeHint().height();
    scroll_->setVerticalScrollBarPolicy(needed <= surface_->height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void AnchoredDropdownSurface::setBounds(const QRect& windowBounds)
{
    bounds_ = windowBounds;
    place();
}

void AnchoredDropdownSurface::close(const std::optional<QVariant>& value)
{
    if (closed_) {
        return;
    }
    closed_ = true;
    hide();
    if (previousFocus_ != nullptr) {
        previousFocus_->setFocus(Qt::PopupFocusReason);
    }
    emit finished(value);
    deleteLater();
}

bool AnchoredDropdownSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    } else if (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest) {
        showScrollBarOnlyForOverflow();
    }
    return QWidget::eventFilter(watched, event);
}

void AnchoredDropdownSurface::keyPressEvent(QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
        dismissShortcuts_.contains(pressed)) {
        close(std::nullopt);
        return;
    }
    event->accept();
}

void AnchoredDropdownSurface::mousePressEvent(QMouseEvent* event)
{
    // Presses on the card itself never get here (the card takes them); this is the barrier.
    event->accept();
    close(std::nullopt);
}

} // namespace quillory
