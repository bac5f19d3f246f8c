/*
 * Shows and hides the shortcut guide in step with the controller's value. follow() handles both:
 * on true it rebuilds the content, raises and shows the overlay and fades it in; on false it hides
 * at once. rebuild() places the panel, picks a column count from its inner width and swaps the
 * scroll area's content, and resizeEvent() calls it again when a new width asks for another count.
 * The overlay keeps to its parent's size through an event filter.
 */
#include "presentation/workspace/guide/workspace_shortcuts_overlay.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/guide/build_shortcut_guide_sections.h"
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"
#include "presentation/workspace/guide/shortcut_guide_columns.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr qreal kPanelRadius = 30;
constexpr int kPanelTop = 16;
constexpr int kPanelSideMargin = 16;
constexpr int kPanelPadding = 22;

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* plainLabel(const QString& text, AppTextStyle style, int weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppTypography::font(style, label->font(), weight));
    setTextColor(label, color);
    return label;
}

// The dark card the guide sits on; the same in every theme.
class GuidePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the 1 px border lies wholly inside the widget and
        // is not clipped.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(card.topLeft(), card.bottomRight());
        fill.setColorAt(0, QColor::fromRgba(0xFF1A1C20));
        fill.setColorAt(1, QColor::fromRgba(0xFF131519));
        painter.setPen(QPen(QColor::fromRgba(0xFF2F343B), 1));
        painter.setBrush(fill);
        painter.drawPath(AppSurfacePainter::roundedPath(card, kPanelRadius));
    }
};

// The 40 px badge with the Command-key symbol.
class CommandBadge final : public QWidget {
public:
    explicit CommandBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WorkspaceShortcutGuideStyle style = WorkspaceShortcutGuideStyle::overlay();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, style.keycapTopColor);
        fill.setColorAt(1, style.keycapBottomColor);
        painter.setPen(QPen(style.keycapBorderColor, 1));
        painter.setBrush(fill);
        painter.drawPath(AppSurfacePainter::roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12));
        QFont symbol = font();
        // A pixel size keeps the symbol in proportion to the fixed badge, whatever the size of the
        // inherited font.
        symbol.setPixelSize(20);
        painter.setFont(symbol);
        painter.setPen(style.textColor);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("⌘"));
    }
};

// A section's head: a dot, the title and a thin rule to the column's end.
QWidget* sectionHeader(const QString& title, const WorkspaceShortcutGuideStyle& style)
{
    // One pixel high and expanding sideways; with the stretch it is given below, it takes the
    // width that dot and title leave.
    class Rule final : public QWidget {
    public:
        explicit Rule(QColor color)
            : color_(color)
        {
            setFixedHeight(1);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

    private:
        QColor color_;
    };
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("workspaceShortcutGuideSection-") + title);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 2, 0, 4);
    row->setSpacing(8);
    auto* dot = new QLabel(QStringLiteral("•"));
    setTextColor(dot, style.mutedTextColor);
    row->addWidget(dot);
    // The title label, like the dot and the rule, is made without a parent; the layout belongs to
    // the header, so adding them makes the header their owner.
    row->addWidget(plainLabel(title, AppTextStyle::labelSmall, 700, style.mutedTextColor, nullptr));
    QColor ruleColor = style.mutedTextColor;
    ruleColor.setAlphaF(0.3);
    row->addWidget(new Rule(ruleColor), 1, Qt::AlignVCenter);
    return header;
}

} // namespace

// Members are initialised in the order the header declares them, which matters here: scroll_ needs
// panel_ as its parent, and fade_ needs opacity_ as its target. The bindings and title are kept as
// callables and called at every rebuild, so neither may be empty, since calling an empty
// std::function throws. The controller is held by reference and not owned.
WorkspaceShortcutsOverlay::WorkspaceShortcutsOverlay(ControlShortcutsOverlayController& controller, Bindings bindings,
                                                     std::function<QString()> title, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , bindings_(std::move(bindings))
    , title_(std::move(title))
    , platform_(currentShortcutGuidePlatform())
    , panel_(new GuidePanel(this))
    , titleLabel_(nullptr)
    , scroll_(new QScrollArea(panel_))
    , opacity_(new QGraphicsOpacityEffect(this))
    , fade_(new QPropertyAnimation(opacity_, "opacity", this))
{
    // While shown, what lies under it is not read.
    AccessibleTraits::markAsCover(*this);
    setObjectName(QStringLiteral("workspaceShortcutsOverlayArea"));
    panel_->setObjectName(QStringLiteral("workspaceShortcutsOverlay"));
    opacity_->setObjectName(QStringLiteral("workspaceShortcutsOverlayOpacity"));
    // Set on the overlay itself, the effect fades shade, panel and rows together as one picture.
    setGraphicsEffect(opacity_);
    fade_->setDuration(fadeInMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    // With both ends fixed, a new showing runs the whole fade from 0 to 1 even if the last one was
    // cut short.
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);

    const WorkspaceShortcutGuideStyle style = WorkspaceShortcutGuideStyle::overlay();
    const QString modifier = primaryShortcutModifierLabel(platform_);
    titleLabel_ = plainLabel(QString(), AppTextStyle::titleLarge, 800, style.textColor, panel_);
    titleLabel_->setObjectName(QStringLiteral("workspaceShortcutsOverlayTitle"));
    auto* hint =
        plainLabel(QStringLiteral("Double-tap and hold ") + modifier + QStringLiteral(" to keep this list open"),
                   AppTextStyle::bodySmall, 400, style.mutedTextColor, panel_);
    auto* release = plainLabel(QStringLiteral("Release ") + modifier + QStringLiteral(" to close"),
                               AppTextStyle::labelMedium, 600, style.mutedTextColor, panel_);
    release->setObjectName(QStringLiteral("workspaceShortcutsOverlayReleaseHint"));
    release->setContentsMargins(10, 6, 10, 6);
    release->setStyleSheet(QStringLiteral("border: 1px solid #5B626C; border-radius: 8px;"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel_);
    texts->addWidget(hint);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new CommandBadge(panel_), 0, Qt::AlignTop);
    header->addLayout(texts, 1);
    header->addWidget(release, 0, Qt::AlignTop);

    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area size the content to its viewport, so that the columns share the panel's
    // width and follow it when it changes.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area from painting a background over the panel's gradient. The selector
    // reaches the viewport's child, so it also holds for the content that rebuild() sets later.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    layout->setSpacing(14);
    layout->addLayout(header);
    layout->addWidget(scroll_, 1);

    // Mouse events the overlay does not accept itself, such as moves, stop here instead of going
    // on to the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
    // The overlay sets its own geometry: once here, then through the filter at every resize of the
    // parent. Without a parent it keeps whatever size it is given.
    if (parent != nullptr) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    connect(&controller_, &ControlShortcutsOverlayController::valueChanged, this, &WorkspaceShortcutsOverlay::follow);
    // The gesture outlives the workspace: a double tap held while the workspace came up shows the
    // guide once the screen is laid out.
    if (controller_.value()) {
        // Runs from the event loop, once the code that makes the overlay has returned. Both
        // conditions are tested again because the key may have been released by then, or
        // valueChanged may already have shown the guide. With the overlay as context, the call is
        // dropped if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (controller_.value() && !isVisible()) {
                follow(true);
            }
        });
    }
}

bool WorkspaceShortcutsOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's rect() already has the new size when this event arrives. The event is not
    // consumed, so the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceShortcutsOverlay::follow(bool shown)
{
    if (!shown) {
        // Stopped so that the fade does not run on while hidden; closing has no fade of its own.
        fade_->stop();
        hide();
        return;
    }
    // Filled before it is shown, so the guide appears with the current title and bindings. Raising
    // it puts it above siblings added since it was made.
    rebuild();
    raise();
    show();
    // Showing a child widget schedules its painting for later, so an opacity set right after
    // show() still applies to the first frame.
    opacity_->setOpacity(0.0);
    fade_->start();
}

void WorkspaceShortcutsOverlay::rebuild()
{
    titleLabel_->setText(title_());
    const std::vector<WorkspaceShortcutGuideSection> sections = buildShortcutGuideSections(bindings_(), platform_);
    // Must come before the width is read. A hidden widget gets its resize event when it is next
    // shown, so the panel may still have the geometry of an older size. With more than three
    // sections, three columns need an overlay of 1056 px: 980, plus 44 of padding and 32 of side
    // margins.
    placePanel();
    const int available = panel_->width() - 2 * kPanelPadding;
    const int count = ShortcutGuideColumns::countFor(available, static_cast<int>(sections.size()));
    const WorkspaceShortcutGuideStyle style = WorkspaceShortcutGuideStyle::overlay();

    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(ShortcutGuideColumns::gapFor(count));
    // Refilled below in step with the columns. Without any sections the count is 1, which leaves
    // one empty list here.
    columnTitles_.clear();
    for (const std::vector<int>& column : ShortcutGuideColumns::distribute(sections, count)) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(12);
        QStringList titles;
        for (int index : column) {
            const WorkspaceShortcutGuideSection& section = sections[static_cast<std::size_t>(index)];
            titles << section.title;
            auto* rows = new QVBoxLayout;
            rows->setSpacing(2);
            rows->addWidget(sectionHeader(section.title, style));
            for (const WorkspaceShortcutGuideItem& item : section.items) {
                rows->addWidget(new WorkspaceShortcutGuideRow(item, style));
            }
            stack->addLayout(rows);
        }
        // Takes the spare height, so that a shorter column keeps its sections at the top instead
        // of spreading them.
        stack->addStretch(1);
        // The stack had no widget until now, so this is where its headers and rows get content as
        // their parent. The equal stretch gives the columns equal shares of the width.
        columns->addLayout(stack, 1);
        columnTitles_.push_back(titles);
    }
    // Kept so that resizeEvent() can tell whether the count would change without fetching the
    // bindings again.
    builtColumnCount_ = count;
    builtSectionCount_ = static_cast<int>(sections.size());
    // Takes back the previous content and deletes it with its rows. On the first build there is
    // none, and deleting null does nothing.
    delete scroll_->takeWidget();
    scroll_->setWidget(content);
}

void WorkspaceShortcutsOverlay::placePanel()
{
    // An overlay 1400 px wide gives the panel its maximum of 1120 at x = 140; one of 800 gives 768
    // at x = 16. The clamp to 0 keeps a tiny overlay from giving a negative size.
    const int width = std::min(maxPanelWidth, std::max(0, this->width() - 2 * kPanelSideMargin));
    // Taken off twice, so the gap below the panel equals the one above.
    const int height = std::max(0, this->height() - 2 * kPanelTop);
    panel_->setGeometry((this->width() - width) / 2, kPanelTop, width, height);
}

void WorkspaceShortcutsOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
    // While hidden, placing the panel is enough, as follow() rebuilds before showing. While shown,
    // the rows are rebuilt just when the count changes: with five sections, going from 1060 to
    // 1000 px takes the inner width from 984 to 924 and three columns to two.
    if (isVisible()) {
        const int available = panel_->width() - 2 * kPanelPadding;
        if (ShortcutGuideColumns::countFor(available, builtSectionCount_) != builtColumnCount_) {
            rebuild();
        }
    }
}

void WorkspaceShortcutsOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme supplies the colour alone; its alpha is replaced by 0.08 at the top, rising to
    // 0.16 at the bottom.
    QColor top = AppAppearance::themeOf(this).tokens.overlayScrim;
    QColor bottom = top;
    top.setAlphaF(0.08);
    bottom.setAlphaF(0.16);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.fillRect(rect(), shade);
    // Painted by the overlay because the shadow reaches beyond the panel, and a widget cannot
    // paint outside its own rectangle.
    AppSurfacePainter::paintShadow(painter, QRectF(panel_->geometry()), kPanelRadius,
                                   AppShadow{QColor(0, 0, 0, 87), QPointF(0, 18), 36, 0});
}

// While shown the overlay takes the pointer: nothing below it may be clicked or scrolled.
void WorkspaceShortcutsOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void WorkspaceShortcutsOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void WorkspaceShortcutsOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace quillory
