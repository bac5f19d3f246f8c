/*
 * Builds the screen on which each status gets its colour, and keeps it in step with the
 * controller. The constructor makes the widgets, stores those that change in Parts and connects
 * them; from then on refresh() is the place that copies the palette into them. A movement of the
 * picker goes to the controller, whose changed signal runs refresh(), which hands the colour back
 * to the picker without a new signal. Clicking a status chip only changes `selected_` and
 * refreshes. The classes at the top paint themselves from a StatusColorVisual or the theme.
 */
#include "presentation/appearance/status_color_settings_screen.h"

#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "core/dialog_status.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/status_color_editor_area.h"
#include "presentation/appearance/status_color_picker.h"
#include "presentation/widgets/flow_layout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace quillory {
namespace {

const QString kIntro = QStringLiteral(
    "Pick whatever colors already match how you think about your workflow. Changes apply immediately across lists, "
    "chips, separators, and the kanban board.");

// The statuses are compared one by one; one without a text of its own gets the general sentence at
// the end, so a new status still shows something.
QString descriptionOf(const QString& status)
{
    if (status == DialogStatus::draft) {
        return QStringLiteral("Use a quiet color for tasks that are still being shaped.");
    }
    if (status == DialogStatus::open) {
        return QStringLiteral("Best for ready-to-start work that still needs attention.");
    }
    if (status == DialogStatus::executing) {
        return QStringLiteral("Usually used for tasks that are actively in flight.");
    }
    if (status == DialogStatus::done) {
        return QStringLiteral("Choose whatever color feels complete in your workflow.");
    }
    if (status == DialogStatus::rejected) {
        return QStringLiteral("Helpful for decisions, cancellations, or intentionally closed work.");
    }
    return QStringLiteral("Customize how this status appears across the workspace.");
}

// "#" and the six red-green-blue digits in upper case; the alpha is always FF and left out.
QString hexOf(const QColor& color)
{
    // The mask drops the alpha byte and the width of 6 keeps leading zeros: 0xFF0B5FFF becomes
    // 0B5FFF, shown as #0B5FFF.
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Qt would otherwise guess from the text whether it is rich text and could read angle brackets
    // in it as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // Labels draw with WindowText and buttons with ButtonText, so both are set. This changes the
    // palette of `widget` and what lies in it, not that of the screen, so it does not call the
    // screen's changeEvent() again.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// A card of the screen: surface fill, radius 22, an outline and the panel shadow.
class SettingsCard : public QWidget {
public:
    explicit SettingsCard(QWidget* parent)
        : QWidget(parent)
    {
        // Comes to 4, 2, 4 and 10, the same margins cardRect() takes off. The layout inside starts
        // within them, so content and painted card stay aligned only if both are changed together.
        setContentsMargins(kShadowRoom, kShadowRoom / 2, kShadowRoom, kShadowRoom + 6);
    }

    // Set by refresh(), which must call update() afterwards, as a plain field repaints nothing.
    QColor outline;

protected:
    static constexpr int kShadowRoom = 4;
    static constexpr qreal kRadius = 22;

    QRectF cardRect() const { return QRectF(rect()).marginsRemoved(QMarginsF(4, 2, 4, 10)); }

    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AppSurfacePainter::paintShadow(painter, cardRect(), kRadius, theme.panelShadow());
        AppSurfacePainter::paintSurface(painter, cardRect(), kRadius, theme.scheme.surface, outline);
        // Comes after the surface, which would otherwise cover it; child widgets are painted
        // later, on top.
        paintDecoration(painter, theme);
    }
    virtual void paintDecoration(QPainter&, const AppThemeData&) {}
};

class HeroCard final : public SettingsCard {
public:
    using SettingsCard::SettingsCard;

protected:
    // Draws two faint circles that run over the card's edge. The clip cuts them at the rounded
    // outline, and save() and restore() keep that clip from later drawing.
    void paintDecoration(QPainter& painter, const AppThemeData& theme) override
    {
        const QRectF card = cardRect();
        painter.save();
        painter.setClipPath(AppSurfacePainter::roundedPath(card, kRadius));
        painter.setPen(Qt::NoPen);
        const QColor first = theme.isDark() ? AppColorMath::withOpacity(AppColorMath::argb(0xFF0B5FFF), 0.08)
                                            : AppColorMath::withOpacity(theme.scheme.primary, 0.08);
        const QColor second = theme.isDark() ? AppColorMath::withOpacity(AppColorMath::argb(0xFF0F766E), 0.08)
                                             : AppColorMath::withOpacity(theme.scheme.outline, 0.14);
        painter.setBrush(first);
        // The box ends 40 px past the right edge and starts 46 px above the top, so 116 px of its
        // width and 110 px of its height lie within the card.
        painter.drawEllipse(QRectF(card.right() + 40 - 156, card.top() - 46, 156, 156));
        painter.setBrush(second);
        painter.drawEllipse(QRectF(card.left() - 28, card.bottom() + 52 - 136, 136, 136));
        painter.restore();
    }
};

// The 38 px badge with the accent gradient glow and a white palette glyph.
class PaletteBadge final : public QWidget {
public:
    explicit PaletteBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppGradientGlowTokens glow = AppAppearance::themeOf(this).accentGradientGlow();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(AppSurfacePainter::roundedPath(rect(), 12), glow.diagonalGradient(rect()));
        // A painter's palette: a round board with a thumb hole and four paint dots.
        const QRectF board(9, 9, 20, 20);
        QPainterPath shape = AppSurfacePainter::roundedPath(board, 10);
        QPainterPath hole;
        hole.addEllipse(QPointF(23, 23), 2.6, 2.6);
        // The hole is cut from the shape, not painted over it, so the gradient behind shows
        // through.
        painter.fillPath(shape.subtracted(hole), Qt::white);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow.start);
        for (const QPointF dot : {QPointF(14, 15), QPointF(19, 13), QPointF(24, 16), QPointF(14, 21)}) {
            painter.drawEllipse(dot, 1.8, 1.8);
        }
    }
};

// A dot in the accent followed by the label on the pale fill.
class PreviewChip final : public QWidget {
public:
    PreviewChip(const QString& status, QWidget* parent)
        : QWidget(parent)
        , status_(status)
    {
        setObjectName(QStringLiteral("status-color-preview-") + status);
    }

    void setVisual(const StatusColorVisual& visual)
    {
        visual_ = visual;
        update();
    }
    // Changes only the text and the wanted width; it does not repaint, so callers follow it with
    // setVisual(), as refresh() does.
    void setStatus(const QString& status)
    {
        status_ = status;
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(labelFont());
        // 12 px of padding, an 8 px dot, 6 px of space, the text and 12 px of padding: a text 50
        // px wide gives 88. paintEvent() uses the same numbers, with the dot's centre at 12 + 4 =
        // 16 and the text from 26, so the two must change together.
        return {12 + 8 + 6 + metrics.horizontalAdvance(label()) + 12, 30};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AppSurfacePainter::paintSurface(painter, rect(), 14, visual_.background, visual_.border, 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(visual_.accent);
        painter.drawEllipse(QPointF(16, height() / 2.0), 4, 4);
        painter.setPen(visual_.foreground);
        painter.setFont(labelFont());
        painter.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    }

private:
    QString label() const { return DialogStatus::displayLabel(status_); }
    QFont labelFont() const { return AppTypography::font(AppTextStyle::labelLarge, font(), 800); }

    QString status_;
    StatusColorVisual visual_;
};

// A fully rounded pill of small heavy text.
class InfoPill final : public QLabel {
public:
    explicit InfoPill(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setContentsMargins(10, 4, 10, 4);
    }

    QColor fill;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(AppSurfacePainter::roundedPath(rect(), height() / 2.0), fill);
        // QLabel opens its own painter on this widget, and two cannot be active on it at once, so
        // this one ends first.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The selectable chip of one status in the editor card.
class SelectionChip final : public QAbstractButton {
public:
    SelectionChip(const QString& status, QWidget* parent)
        : QAbstractButton(parent)
        , status_(status)
    {
        setObjectName(QStringLiteral("status-color-chip-") + status);
        setText(DialogStatus::displayLabel(status));
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        // Chips with the same parent form one group: checking one unchecks the others, and a click
        // on the checked chip leaves it checked.
        setAutoExclusive(true);
    }

    // The caller also calls updateGeometry(), because the two pill texts differ in width.
    void setVisual(const StatusColorVisual& visual, bool usesDefault)
    {
        visual_ = visual;
        usesDefault_ = usesDefault;
        // The pill is painted, so assistive tools read it from here.
        setAccessibleDescription(pillText());
        update();
    }
    QString pillText() const { return usesDefault_ ? QStringLiteral("Default") : QStringLiteral("Custom"); }
    QSize sizeHint() const override
    {
        const QFontMetrics label(labelFont());
        const QFontMetrics pill(pillFont());
        // Left to right: padding 14, dot 9, space 8, label, space 8, pill text with 16 of its own
        // padding, padding 14. A label of 40 and a pill text of 45 give 154. paintEvent() adds up
        // the same parts: the label starts at 14 + 9 + 8 = 31.
        return {14 + 9 + 8 + label.horizontalAdvance(text()) + 8 + pill.horizontalAdvance(pillText()) + 16 + 14, 40};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF chip = QRectF(rect()).adjusted(1, 1, -1, -1);
        const bool selected = isChecked();
        if (selected) {
            AppSurfacePainter::paintSurface(painter, chip, 16, visual_.background, visual_.border, 1.5);
        } else {
            AppSurfacePainter::paintSurface(painter, chip, 16, theme.baseSurfaceColor(), theme.scheme.outlineVariant,
                                            1);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(visual_.accent);
        painter.drawEllipse(QPointF(14 + 4.5, height() / 2.0), 4.5, 4.5);
        painter.setFont(labelFont());
        painter.setPen(selected ? visual_.foreground : theme.scheme.onSurface);
        const int labelWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
        painter.drawText(QRectF(31, 0, labelWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        const int pillWidth = QFontMetrics(pillFont()).horizontalAdvance(pillText()) + 16;
        const QRectF pill(31 + labelWidth + 8, (height() - 20) / 2.0, pillWidth, 20);
        const QColor pillFill =
            selected ? AppColorMath::withOpacity(theme.scheme.surface, 0.72) : theme.scheme.surfaceContainerLow;
        painter.fillPath(AppSurfacePainter::roundedPath(pill, 10), pillFill);
        painter.setFont(pillFont());
        // A dark theme's surface laid over a selected chip's pale status colour gives a mid grey,
        // on which the theme's hint colour no longer reads; the pen is taken toward what does.
        const QColor chipFill = selected ? visual_.background : theme.baseSurfaceColor();
        // The selected chip's pill is see-through, so contrast has to be judged against what ends
        // up on screen. Over a chip channel of 240, a surface channel of 20 at 0.72 gives 0.72 x
        // 20 + 0.28 x 240, about 82.
        const QColor shownPill =
            AppColorMath::compositeOver(pillFill, AppColorMath::compositeOver(chipFill, theme.scheme.surface));
        // The wanted colour is the theme's hint for a default and the status's foreground for a
        // custom one; readable() gets the blended background, not the see-through fill.
        painter.setPen(AppContrast::readable(usesDefault_ ? theme.scheme.hint() : visual_.foreground, shownPill,
                                             AppContrast::textMinimum));
        painter.drawText(pill, Qt::AlignCenter, pillText());
    }

private:
    QFont labelFont() const { return AppTypography::font(AppTextStyle::labelLarge, font(), 800); }
    QFont pillFont() const { return AppTypography::font(AppTextStyle::labelSmall, font(), 700); }

    QString status_;
    StatusColorVisual visual_;
    bool usesDefault_ = true;
};

// The accent circle, the bar from pale to full accent and its two end dots.
class AccentSwatch final : public QWidget {
public:
    AccentSwatch(int diameter, QWidget* parent)
        : QWidget(parent)
    {
        // For 52 the widget is 68 by 76: 8 px on either side of the circle, 4 above it and 20
        // below, where the shadow, moved down by 8, has room.
        setFixedSize(diameter + 16, diameter + 24);
    }
    StatusColorVisual visual;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(8, 4, width() - 16, width() - 16);
        AppSurfacePainter::paintShadow(painter, circle, circle.width() / 2, {visual.shadow, {0, 8}, 16, 0});
        painter.setPen(Qt::NoPen);
        painter.setBrush(visual.accent);
        painter.drawEllipse(circle);
    }
};

class AccentBar final : public QWidget {
public:
    explicit AccentBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(14);
        setMinimumWidth(60);
    }
    StatusColorVisual visual;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(visual.accent);
        painter.drawEllipse(QPointF(6, height() / 2.0), 6, 6);
        painter.drawEllipse(QPointF(width() - 4, height() / 2.0), 4, 4);
        // The left dot ends at 12 and the right one starts 8 px from the edge, so the bar keeps 6
        // px from each.
        const QRectF bar(18, (height() - 10) / 2.0, width() - 18 - 14, 10);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        gradient.setColorAt(0, visual.background);
        gradient.setColorAt(0.5, AppColorMath::withOpacity(visual.accent, 0.28));
        gradient.setColorAt(1, AppColorMath::withOpacity(visual.accent, 0.86));
        painter.fillPath(AppSurfacePainter::roundedPath(bar, 5), gradient);
    }
};

// The preview box of the inspector: the pale fill moved towards the surface, outlined.
class PreviewBox final : public QWidget {
public:
    using QWidget::QWidget;
    StatusColorVisual visual;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        AppSurfacePainter::paintSurface(
            painter, rect(), 20, AppColorMath::lerp(visual.background, theme.scheme.surface, 0.2), visual.border, 1);
    }
};

} // namespace

// The widgets refresh() writes to. They belong to their Qt parents; these pointers own nothing.
// The two lists are filled while the constructor builds the chips, and the whole struct is then
// assigned in one go from a list in this order of fields, so a field added here must be added
// there in the same place. Until then `hero` is null, which changeEvent() takes as the sign that
// the screen is unfinished.
struct StatusColorSettingsScreen::Parts {
    HeroCard* hero = nullptr;
    SettingsCard* workbench = nullptr;
    std::vector<std::pair<QString, PreviewChip*>> previews;
    std::vector<std::pair<QString, SelectionChip*>> chips;
    QLabel* statusLabel = nullptr;
    QLabel* description = nullptr;
    QPushButton* defaultButton = nullptr;
    PreviewBox* box = nullptr;
    AccentSwatch* swatch = nullptr;
    PreviewChip* inspectorChip = nullptr;
    InfoPill* hexPill = nullptr;
    InfoPill* kindPill = nullptr;
    AccentBar* bar = nullptr;
};

// Keeps a reference to the controller, which must outlive the screen. The picker and the inspector
// start without a parent and get one from the editor area further down.
StatusColorSettingsScreen::StatusColorSettingsScreen(StatusColorSettingsController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , selected_(DialogStatus::done)
    , resetAll_(new QPushButton(QStringLiteral("Reset all"), this))
    , picker_(new StatusColorPicker)
    , inspector_(new QWidget)
    , parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("status-color-settings-screen"));
    setFocusPolicy(Qt::StrongFocus);

    // App bar.
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("status-color-back"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    back->setFixedSize(32, 32);
    // The screen does not close itself; this signal, sent for Escape too, leaves that to the
    // owner.
    connect(back, &QToolButton::clicked, this, &StatusColorSettingsScreen::closeRequested);
    auto* title = plainLabel(QStringLiteral("Change status colors"), this);
    title->setObjectName(QStringLiteral("status-color-title"));
    auto* appBar = new QHBoxLayout;
    appBar->setContentsMargins(12, 10, 12, 6);
    appBar->setSpacing(8);
    appBar->addWidget(back);
    appBar->addWidget(title, 1);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("status-color-content"));
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(14);

    // Hero card.
    auto* hero = new HeroCard(content);
    hero->setObjectName(QStringLiteral("status-color-hero-card"));
    auto* heroLayout = new QVBoxLayout(hero);
    heroLayout->setContentsMargins(22, 20, 22, 26);
    heroLayout->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new PaletteBadge(hero));
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    auto* heroTitle = plainLabel(QStringLiteral("Status palette"), hero);
    heroTitle->setObjectName(QStringLiteral("status-color-hero-title"));
    auto* heroSubtitle = plainLabel(QStringLiteral("Customize each workflow state color"), hero);
    heroSubtitle->setObjectName(QStringLiteral("status-color-hero-subtitle"));
    heading->addWidget(heroTitle);
    heading->addWidget(heroSubtitle);
    header->addLayout(heading, 1);
    resetAll_->setObjectName(QStringLiteral("status-color-reset-all"));
    resetAll_->setParent(hero);
    resetAll_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    resetAll_->setCursor(Qt::PointingHandCursor);
    connect(resetAll_, &QPushButton::clicked, this, [this] { controller_.resetAll(); });
    header->addWidget(resetAll_, 0, Qt::AlignVCenter);
    heroLayout->addLayout(header);
    auto* previews = new FlowLayout(nullptr, 8, 8);
    for (const auto& status : DialogStatus::canonicalOrder()) {
        auto* chip = new PreviewChip(status, hero);
        previews->addWidget(chip);
        parts_->previews.emplace_back(status, chip);
    }
    heroLayout->addLayout(previews);
    column->addWidget(hero);

    auto* intro = plainLabel(kIntro, content);
    intro->setObjectName(QStringLiteral("status-color-intro"));
    intro->setWordWrap(true);
    intro->setContentsMargins(6, 0, 6, 0);
    column->addWidget(intro);

    // Workbench card.
    auto* workbench = new SettingsCard(content);
    workbench->setObjectName(QStringLiteral("status-color-workbench"));
    auto* bench = new QVBoxLayout(workbench);
    bench->setContentsMargins(22, 20, 22, 26);
    bench->setSpacing(10);
    auto* editorTitle = plainLabel(QStringLiteral("Editor"), workbench);
    editorTitle->setObjectName(QStringLiteral("status-color-editor-title"));
    auto* editorHint = plainLabel(QStringLiteral("Select a status, then tune its color with the picker."), workbench);
    editorHint->setObjectName(QStringLiteral("status-color-editor-hint"));
    bench->addWidget(editorTitle);
    bench->addWidget(editorHint);
    auto* chips = new FlowLayout(nullptr, 8, 8);
    for (const auto& status : DialogStatus::canonicalOrder()) {
        auto* chip = new SelectionChip(status, workbench);
        // The lambda keeps its own copy of the status, as the loop variable is gone by the time of
        // a click. clicked is emitted for the user's clicks and not for setChecked(), so refresh()
        // can check chips without coming back here.
        connect(chip, &QAbstractButton::clicked, this, [this, status] { selectStatus(status); });
        chips->addWidget(chip);
        parts_->chips.emplace_back(status, chip);
    }
    bench->addLayout(chips);
    bench->addSpacing(6);

    // Inspector.
    inspector_->setObjectName(QStringLiteral("status-color-inspector"));
    auto* inspectorLayout = new QVBoxLayout(inspector_);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->setSpacing(12);
    auto* top = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    auto* statusLabel = plainLabel(QString(), inspector_);
    statusLabel->setObjectName(QStringLiteral("status-color-inspector-label"));
    auto* description = plainLabel(QString(), inspector_);
    description->setObjectName(QStringLiteral("status-color-inspector-description"));
    description->setWordWrap(true);
    names->addWidget(statusLabel);
    names->addWidget(description);
    top->addLayout(names, 1);
    auto* defaultButton = new QPushButton(QStringLiteral("Default"), inspector_);
    defaultButton->setObjectName(QStringLiteral("status-color-inspector-default"));
    defaultButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    defaultButton->setFlat(true);
    defaultButton->setCursor(Qt::PointingHandCursor);
    // Reads `selected_` at the time of the click, so one button serves whichever status is being
    // edited.
    connect(defaultButton, &QPushButton::clicked, this, [this] { controller_.resetStatusColor(selected_); });
    top->addWidget(defaultButton, 0, Qt::AlignTop);
    inspectorLayout->addLayout(top);

    auto* box = new PreviewBox(inspector_);
    box->setObjectName(QStringLiteral("status-color-preview-box"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 16, 16, 16);
    boxLayout->setSpacing(12);
    auto* boxRow = new QHBoxLayout;
    boxRow->setSpacing(10);
    auto* swatch = new AccentSwatch(52, box);
    boxRow->addWidget(swatch, 0, Qt::AlignTop);
    auto* chipColumn = new QVBoxLayout;
    chipColumn->setSpacing(8);
    auto* inspectorChip = new PreviewChip(selected_, box);
    chipColumn->addWidget(inspectorChip, 0, Qt::AlignLeft);
    auto* pills = new FlowLayout(nullptr, 6, 6);
    auto* hexPill = new InfoPill(box);
    hexPill->setObjectName(QStringLiteral("status-color-hex-pill"));
    auto* kindPill = new InfoPill(box);
    kindPill->setObjectName(QStringLiteral("status-color-kind-pill"));
    pills->addWidget(hexPill);
    pills->addWidget(kindPill);
    chipColumn->addLayout(pills);
    boxRow->addLayout(chipColumn, 1);
    boxLayout->addLayout(boxRow);
    auto* bar = new AccentBar(box);
    boxLayout->addWidget(bar);
    inspectorLayout->addWidget(box);
    // Beside the picker the inspector can get more height than it needs; the stretch gathers the
    // rest at the bottom.
    inspectorLayout->addStretch(1);

    editorArea_ = new StatusColorEditorArea(picker_, inspector_, workbench);
    bench->addWidget(editorArea_);
    column->addWidget(workbench);
    column->addStretch(1);

    connect(picker_, &StatusColorPicker::colorChanged, this,
            [this](const QColor& color) { controller_.previewStatusColor(selected_, color.rgba()); });
    // A press ends once and a drag after it once more, so one gesture with the pointer leads to
    // two calls here, however many movements it has.
    connect(picker_, &StatusColorPicker::changeEnded, this, [this] { controller_.persistPalette(); });
    connect(&controller_, &StatusColorSettingsController::changed, this, &StatusColorSettingsScreen::refresh);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("status-color-scroll"));
    // The content follows the width of the view, so the editor area can change between its two
    // arrangements.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(appBar);
    layout->addWidget(scroll, 1);

    *parts_ = Parts{hero, workbench, parts_->previews, parts_->chips, statusLabel, description, defaultButton,
                    box,  swatch,    inspectorChip,    hexPill,       kindPill,    bar};
    // Fonts do not depend on the theme; colours are applied again at each change of theme.
    applyFonts();
    // Must come before refresh(): both colour the two pills of the inspector, and the colours
    // refresh() picks for them have to win.
    applyTextColors();
    refresh();
}

// Defined here because the unique_ptr needs the full Parts to delete it, and Parts is complete
// only in this file.
StatusColorSettingsScreen::~StatusColorSettingsScreen() = default;

void StatusColorSettingsScreen::selectStatus(const QString& status)
{
    // A status outside the canonical list falls back to done, since refresh() needs a chip to mark
    // as checked.
    selected_ = DialogStatus::canonicalOrder().contains(status) ? status : DialogStatus::done;
    refresh();
}

// Copies the controller's state into the widgets that depend on it. It rewrites them on each call
// and keeps no record of what changed, so it can be run again at any time once Parts is filled.
void StatusColorSettingsScreen::refresh()
{
    if (!DialogStatus::canonicalOrder().contains(selected_)) {
        selected_ = DialogStatus::done;
    }
    const StatusColorPalette& palette = controller_.palette();
    const StatusColorResolver resolver(palette);
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const StatusColorVisual visual = resolver.resolve(selected_);
    const bool usesDefault = palette.usesDefaultColor(selected_);

    resetAll_->setEnabled(!palette.isDefault());
    for (const auto& [status, chip] : parts_->chips) {
        // Qt refuses to uncheck the checked chip of such a group. If the new selection comes later
        // in the list, the old chip ignores the false here and is unchecked when the new one is
        // checked; either way one chip ends up checked.
        chip->setChecked(status == selected_);
        chip->setVisual(resolver.resolve(status), palette.usesDefaultColor(status));
        // The pill may have changed between Default and Custom, which changes the chip's width.
        chip->updateGeometry();
    }
    for (const auto& [status, preview] : parts_->previews) {
        preview->setVisual(resolver.resolve(status));
    }

    parts_->statusLabel->setText(DialogStatus::displayLabel(selected_));
    parts_->description->setText(descriptionOf(selected_));
    parts_->defaultButton->setVisible(!usesDefault);
    parts_->box->visual = visual;
    parts_->box->update();
    parts_->swatch->visual = visual;
    parts_->swatch->update();
    parts_->bar->visual = visual;
    parts_->bar->update();
    parts_->inspectorChip->setStatus(selected_);
    parts_->inspectorChip->setVisual(visual);
    parts_->hexPill->setText(hexOf(visual.accent));
    parts_->hexPill->fill = theme.baseSurfaceColor();
    setTextColor(parts_->hexPill, theme.scheme.onSurfaceVariant);
    parts_->kindPill->setText(usesDefault ? QStringLiteral("Default") : QStringLiteral("Custom"));
    parts_->kindPill->fill = usesDefault ? theme.scheme.surfaceContainerLow : visual.background;
    setTextColor(parts_->kindPill, usesDefault ? theme.scheme.hint() : visual.foreground);
    // setColor() does not emit colorChanged, so this does not run back into previewStatusColor().
    picker_->setColor(visual.accent);

    // The outline goes 18 % of the way to the accent: a channel of 200 with an accent of 100
    // becomes 182.
    parts_->workbench->outline = AppColorMath::lerp(theme.tokens.settingsEditorOutline, visual.accent, 0.18);
    parts_->workbench->update();
    parts_->hero->outline = theme.tokens.settingsCardOutline;
    parts_->hero->update();
}

namespace {

// How one label is found and styled: by its object name, with a weight where one is given and with
// either the hint colour or the normal text colour.
struct TextRole {
    const char* name;
    AppTextStyle style;
    std::optional<int> weight;
    bool hint;
};

// The names must match the object names set in the constructor; one that matches nothing is passed
// over in silence. The size must match the rows, as a row too few would leave an entry with a null
// name.
constexpr std::array<TextRole, 10> kTextRoles{{
    {"status-color-title", AppTextStyle::titleLarge, std::nullopt, false},
    {"status-color-hero-title", AppTextStyle::titleMedium, 800, false},
    {"status-color-hero-subtitle", AppTextStyle::bodySmall, std::nullopt, true},
    {"status-color-intro", AppTextStyle::bodyMedium, std::nullopt, true},
    {"status-color-editor-title", AppTextStyle::titleMedium, 800, false},
    {"status-color-editor-hint", AppTextStyle::bodySmall, std::nullopt, true},
    {"status-color-inspector-label", AppTextStyle::titleLarge, 800, false},
    {"status-color-inspector-description", AppTextStyle::bodySmall, std::nullopt, true},
    {"status-color-hex-pill", AppTextStyle::labelSmall, 800, true},
    {"status-color-kind-pill", AppTextStyle::labelSmall, 800, true},
}};

} // namespace

// Needs the finished widget tree, because findChild() searches the children of the screen at every
// depth and the cards hang under it only once the scroll area has its content. The fonts are
// derived from the screen's own font.
void StatusColorSettingsScreen::applyFonts()
{
    for (const TextRole& role : kTextRoles) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(role.name))) {
            label->setFont(AppTypography::font(role.style, font(), role.weight));
        }
    }
    // A QPushButton is not found by the search for QLabel, so it is set apart.
    resetAll_->setFont(AppTypography::font(AppTextStyle::labelLarge, font()));
}

// Gives the two pills the hint colour as well, which refresh() then replaces; callers run
// refresh() right after this.
void StatusColorSettingsScreen::applyTextColors()
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    for (const TextRole& role : kTextRoles) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(role.name))) {
            setTextColor(label, role.hint ? scheme.hint() : scheme.onSurface);
        }
    }
}

void StatusColorSettingsScreen::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape asks to close; with a modifier it goes on like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatusColorSettingsScreen::paintEvent(QPaintEvent*)
{
    const AppThemeTokens& tokens = AppAppearance::themeOf(this).tokens;
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, tokens.settingsGradientTop);
    gradient.setColorAt(1, tokens.settingsGradientBottom);
    painter.fillRect(rect(), gradient);
}

void StatusColorSettingsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Escape works at once, before the user has clicked anything.
    setFocus(Qt::OtherFocusReason);
}

void StatusColorSettingsScreen::changeEvent(QEvent* event)
{
    // The theme is looked up from this widget, so a new parent can mean another theme, just as a
    // new palette can. Either event could come while the constructor is still at work, when the
    // pointers in Parts are null.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && parts_->hero != nullptr) {
        // Same order as in the constructor, so that refresh() has the last word on the pills. Both
        // set palettes on child widgets, which does not send this widget another PaletteChange.
        applyTextColors();
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace quillory
