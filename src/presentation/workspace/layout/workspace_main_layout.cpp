/*
 * Lays out two widgets it is handed, side by side or one at a time depending on its own width, and
 * fades between them when narrow. relayout() is the centre: resizes and changed settings lead
 * there, and it sets geometry and visibility afresh from the stored state. While a fade runs in
 * the narrow layout, visibility belongs to the fade instead, and finishCrossFade() hands it back.
 * The handle merely asks through toggleLeftPaneRequested; the collapse happens when a caller
 * answers with setLeftPaneCollapsed().
 */
#include "presentation/workspace/layout/workspace_main_layout.h"

#include "presentation/workspace/layout/desktop_left_pane_toggle_handle.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory {
namespace {

void setOpacity(QWidget* widget, qreal opacity)
{
    // The fade targets are QPointers, so a widget destroyed during a fade arrives here as null.
    if (widget == nullptr) {
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

WorkspaceMainLayout::WorkspaceMainLayout(QWidget* sidebar, QWidget* pane, QWidget* parent)
    : QWidget(parent)
    , sidebar_(sidebar)
    , pane_(pane)
    , handle_(new DesktopLeftPaneToggleHandle(this))
    , fade_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("workspaceMainLayout"));
    // Changing the parent hides a widget, so both wait for relayout() at the end to be shown.
    sidebar_->setParent(this);
    pane_->setParent(this);
    handle_->raise();
    connect(handle_, &QAbstractButton::clicked, this, &WorkspaceMainLayout::toggleLeftPaneRequested);

    fade_->setDuration(240);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        setOpacity(fadingIn_, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
        setOpacity(fadingOut_, 1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t));
    });
    connect(fade_, &QVariantAnimation::finished, this, &WorkspaceMainLayout::finishCrossFade);
    relayout();
}

QRect WorkspaceMainLayout::wideRowRect() const
{
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void WorkspaceMainLayout::setLeftPaneWidth(int width)
{
    if (leftPaneWidth_ != width) {
        leftPaneWidth_ = width;
        relayout();
    }
}

void WorkspaceMainLayout::setLeftPaneCollapsed(bool collapsed)
{
    if (leftPaneCollapsed_ != collapsed) {
        leftPaneCollapsed_ = collapsed;
        handle_->setCollapsed(collapsed);
        relayout();
    }
}

void WorkspaceMainLayout::setNarrowShowsPane(bool showsPane, bool hasSelectedTask)
{
    // Taken before the fields change, since the answer depends on both: asking for the pane with
    // no task selected changes nothing visible.
    const bool before = narrowShowsPane();
    narrowShowsPane_ = showsPane;
    hasSelectedTask_ = hasSelectedTask;
    if (before == narrowShowsPane()) {
        return;
    }
    relayout();
    if (!isWide() && isVisible()) {
        crossFade(narrowShowsPane() ? pane_ : sidebar_, narrowShowsPane() ? sidebar_ : pane_);
    }
}

void WorkspaceMainLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WorkspaceMainLayout::relayout()
{
    const bool wide = isWide();
    if (wide) {
        finishCrossFade();
        const QRect row = wideRowRect();
        const int listWidth = leftPaneCollapsed_ ? 0 : leftPaneWidth_;
        sidebar_->setVisible(!leftPaneCollapsed_);
        if (!leftPaneCollapsed_) {
            sidebar_->setGeometry(row.left(), row.top(), listWidth, row.height());
        }
        const int paneLeft = leftPaneCollapsed_ ? row.left() : row.left() + listWidth + kGap;
        // At 1200 x 800 with a 286 px list, the row starts at 10 and right() is 1189, so the pane
        // starts at 306 and is 1190 - 306 = 884 px wide.
        pane_->setGeometry(paneLeft, row.top(), std::max(0, row.right() + 1 - paneLeft), row.height());
        pane_->setVisible(true);
        const int handleLeft = leftPaneCollapsed_ ? 0 : listWidth + 1;
        const int handleTop = std::max(0, (row.height() - DesktopLeftPaneToggleHandle::kSize.height()) / 2);
        handle_->move(row.left() + handleLeft, row.top() + handleTop);
        handle_->setVisible(true);
        // The handle, 18 px wide from 297 in that example, overlaps the pane and has to lie above
        // it.
        handle_->raise();
    } else {
        const bool showsPane = narrowShowsPane();
        sidebar_->setGeometry(rect());
        pane_->setGeometry(rect());
        // A running fade needs both widgets visible; finishCrossFade() settles them afterwards.
        if (fade_->state() != QAbstractAnimation::Running) {
            sidebar_->setVisible(!showsPane);
            pane_->setVisible(showsPane);
        }
        handle_->setVisible(false);
    }
    // Emitted last, so listeners find the new geometry in place.
    if (wide != wasWide_) {
        wasWide_ = wide;
        emit wideChanged(wide);
    }
}

void WorkspaceMainLayout::crossFade(QWidget* incoming, QWidget* outgoing)
{
    finishCrossFade();
    fadingIn_ = incoming;
    fadingOut_ = outgoing;
    incoming->setVisible(true);
    outgoing->setVisible(true);
    incoming->raise();
    setOpacity(incoming, 0.0);
    fade_->start();
}

void WorkspaceMainLayout::finishCrossFade()
{
    // Stopping midway does not emit finished, so this cannot call itself again through the signal.
    if (fade_->state() == QAbstractAnimation::Running) {
        fade_->stop();
    }
    for (QWidget* widget : {fadingIn_.data(), fadingOut_.data()}) {
        if (widget != nullptr) {
            // The effect renders through an offscreen pixmap; drop it once the fade is over.
            widget->setGraphicsEffect(nullptr);
        }
    }
    fadingIn_.clear();
    fadingOut_.clear();
    // Wide, relayout() decides visibility right after calling this.
    if (!isWide()) {
        sidebar_->setVisible(!narrowShowsPane());
        pane_->setVisible(narrowShowsPane());
    }
}

} // namespace quillory
