/*
 * Draws a search box whose query and modes live in WorkspaceSearchService. Typing and button
 * clicks call the service, and its change signal runs sync, which copies the text, the modes and
 * the visibility of the buttons back into the widgets. syncLayout sets fonts, margins and sizes
 * for the chosen layout. An event filter on the child controls catches Escape and the focus
 * changes of the editor, and these drive the glow animation. paintEvent combines focus, hover and
 * the glow level into the shell behind the children.
 */
#include "presentation/workspace/controls/workspace_full_text_search_field.h"

#include "application/services/search/workspace_search_service.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/menus/menu_row_view.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/widgets/search_attention_focus_palette.h"
#include "presentation/widgets/search_tool_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace quillory {
namespace {

QToolButton* searchButton(const QString& key, const QString& text, const QString& tooltip, bool checkable)
{
    return makeSearchToolButton(key, text, tooltip, checkable, 28);
}

} // namespace

// The service is kept by reference and must outlive the field. The order of the body matters: the
// row layout has to exist before syncLayout sets its margins, and the options button before sync
// decides whether it shows.
WorkspaceFullTextSearchField::WorkspaceFullTextSearchField(WorkspaceSearchService& search, const QString& fieldKey,
                                                           const QString& shellKey, const QString& hint,
                                                           QWidget* parent, Layout layout)
    : QWidget(parent)
    , search_(search)
    , edit_(new QLineEdit)
    , clear_(searchButton(QStringLiteral("workspaceSearchClearButton"), QStringLiteral("✕"),
                          QStringLiteral("Clear search query"), false))
    , caseSensitive_(searchButton(QStringLiteral("workspaceSearchCaseSensitiveButton"), QStringLiteral("Cc"),
                                  QStringLiteral("Case sensitive search"), true))
    , wholeWord_(searchButton(QStringLiteral("workspaceSearchWholeWordButton"), QStringLiteral("W"),
                              QStringLiteral("Whole word search"), true))
    , regex_(searchButton(QStringLiteral("workspaceSearchRegexButton"), QStringLiteral(".*"),
                          QStringLiteral("Regular expression search"), true))
    , layout_(layout)
    , glow_(new QVariantAnimation(this))
{
    setObjectName(shellKey);
    setAttribute(Qt::WA_Hover);
    edit_->setObjectName(fieldKey);
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
    edit_->setFrame(false);
    // Frameless, the field draws no panel of its own; no style sheet, so that it keeps the theme's
    // palette (Qt gives a widget with a style sheet the application's).
    edit_->installEventFilter(this);
    glow_->setDuration(kGlowDurationMs);
    glow_->setEasingCurve(QEasingCurve::OutCubic);
    // Each step is stored, so that a later fade can begin at the level reached rather than at an
    // end of the range.
    connect(glow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        glowLevel_ = value.toReal();
        update();
    });
    auto* row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->addWidget(edit_, 1);
    // The filter sits on the buttons as well as the editor, so Escape works whichever of them has
    // the keyboard.
    for (QToolButton* button : {clear_, caseSensitive_, wholeWord_, regex_}) {
        row->addWidget(button);
        button->installEventFilter(this);
    }
    // The options button is made only here, so options_ stays null in the other layouts and sync
    // tests it before use.
    if (layout_ == Layout::compact) {
        buildCompactOptions();
        row->addWidget(options_);
    }
    syncLayout();

    // Every change of the text searches: typed, pasted, or set by a screen reader or voice input
    // (which set the text whole, with no edit signal). The field's own sync sets the query's text,
    // which changes nothing.
    connect(edit_, &QLineEdit::textChanged, &search_, &WorkspaceSearchService::setQueryText);
    // The service is cleared rather than the editor; sync then empties the text. The focus goes
    // back to the editor because the clear button hides once there is no query.
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_.setQueryText(QString());
        edit_->setFocus(Qt::OtherFocusReason);
    });
    // A checkable button flips itself on a click, but the service has the last word: sync sets the
    // checked state again from the service's mode.
    connect(caseSensitive_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleCaseSensitiveMode);
    connect(wholeWord_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleWholeWordMode);
    connect(regex_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleRegexMode);
    connect(&search_, &WorkspaceSearchService::changed, this, &WorkspaceFullTextSearchField::sync);
    sync();
}

// The button is not checkable, since it opens a menu; sync shows through its tooltip and colours
// whether a mode is on.
void WorkspaceFullTextSearchField::buildCompactOptions()
{
    options_ = searchButton(QStringLiteral("workspaceSearchCompactModeMenu"), QStringLiteral("☰"),
                            QStringLiteral("Search options"), false);
    options_->installEventFilter(this);
    connect(options_, &QToolButton::clicked, this, &WorkspaceFullTextSearchField::showCompactOptions);
}

void WorkspaceFullTextSearchField::showCompactOptions()
{
    // The field's own menu, over its window: its entries are menu items that a screen reader reads
    // with their checked states and presses, like every other menu of the program.
    enum Option { caseSensitive, wholeWord, regex };
    // The option's number is both the entry's id, which comes back when it is picked, and the end
    // of its key: whole word is 1, so its key ends in "-1".
    const auto entry = [](Option option, const QString& label, bool checked, bool enabled) {
        auto* view = new MenuRowView(label, std::nullopt, {.check = checked});
        AccessibleTraits::setChecked(*view, checked);
        view->setEnabled(enabled);
        return AnchoredDropdownMenuEntry{int(option), view,
                                         QStringLiteral("workspaceSearchCompactModeMenuItem-%1").arg(int(option))};
    };
    // These states are taken once, when the menu is built. Whole word cannot be picked while the
    // regular expression mode is on.
    const std::vector<AnchoredDropdownMenuEntry> entries{
        entry(caseSensitive, QStringLiteral("Case sensitive"), search_.isCaseSensitive(), true),
        entry(wholeWord, QStringLiteral("Whole word"), search_.isWholeWord(), !search_.isRegexMode()),
        entry(regex, QStringLiteral("Regular expression"), search_.isRegexMode(), true),
    };
    // The button's position is mapped to the window, because its own geometry is relative to this
    // field.
    const QRect anchor(options_->mapTo(window(), QPoint(0, 0)), options_->size());
    AnchoredDropdownSurface* menu = AnchoredDropdownMenu::show(
        this, anchor, QStringLiteral("Search options"), entries,
        {.itemHeight = 34, .menuKey = QStringLiteral("workspaceSearchCompactModeMenuItems"), .menuWidth = 200});
    if (menu == nullptr) {
        return;
    }
    // The guarded pointer lets the handler drop a pick once the field is gone. A result without a
    // value changes no mode.
    QPointer<WorkspaceFullTextSearchField> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self](const std::optional<QVariant>& picked) {
        if (!self || !picked) {
            return;
        }
        // The entry's id turns back into the option. The regular expression mode is tested again
        // for whole word, as it may have changed since the menu was built.
        switch (Option(picked->toInt())) {
        case caseSensitive:
            self->search_.toggleCaseSensitiveMode();
            break;
        case wholeWord:
            // Whole words mean nothing to a regular expression.
            if (!self->search_.isRegexMode()) {
                self->search_.toggleWholeWordMode();
            }
            break;
        case regex:
            self->search_.toggleRegexMode();
            break;
        }
    });
}

// The compact layout can be neither entered nor left, because its options button is built in the
// constructor alone. After a real change the sizes are set first, then the visibility of the
// controls.
void WorkspaceFullTextSearchField::setFieldLayout(Layout layout)
{
    if (layout == layout_ || layout_ == Layout::compact || layout == Layout::compact) {
        return;
    }
    layout_ = layout;
    syncLayout();
    sync();
}

void WorkspaceFullTextSearchField::syncLayout()
{
    // The dense layouts' small bold type inside their shell; the standard one the input style.
    const bool dense = layout_ != Layout::standard;
    // The sizes derive from the field's own font, not the editor's, so repeated layout changes do
    // not build on one another.
    const QFont base = font();
    switch (layout_) {
    case Layout::standard:
        edit_->setFont(AppTypography::font(AppTextStyle::bodyLarge, base));
        break;
    case Layout::desktopSidebar:
        edit_->setFont(AppTypography::font(AppTextStyle::bodySmall, base, 600));
        break;
    case Layout::compact:
        edit_->setFont(AppTypography::font(AppTextStyle::labelSmall, base, 600));
        break;
    }
    // Room at the start for the search icon, and around everything for the focus glow.
    const int icon = iconSize();
    const int margin = kGlowMargin;
    // The left margin adds the glow margin, the icon's inset of 10, the icon and a gap of 6. In
    // the sidebar layout that is 6 + 10 + 15 + 6 = 37, in the standard one 6 + 10 + 18 + 6 = 40.
    // The inset must match the one in paintEvent, or the text would run into the icon.
    layout()->setContentsMargins(margin + 10 + icon + 6, margin + (dense ? 3 : 5), margin + 4,
                                 margin + (dense ? 3 : 5));
    // The standard layout's trailing controls stand in a slot at least 34 high.
    const int buttons = dense ? 28 : 34;
    for (QToolButton* button : {clear_, caseSensitive_, wholeWord_, regex_}) {
        button->setFixedSize(buttons, buttons);
    }
    // The glow margin counts above and below: 36 + 12 = 48 for the dense layouts, 48 + 12 = 60 for
    // the standard one.
    setMinimumHeight((dense ? 36 : 48) + 2 * margin);
    update();
}

// The margins and the painting both take the size from here, so the text stays clear of the drawn
// icon. The last return serves a value outside the enum.
int WorkspaceFullTextSearchField::iconSize() const
{
    switch (layout_) {
    case Layout::standard:
        return 18;
    case Layout::desktopSidebar:
        return 15;
    case Layout::compact:
        return 14;
    }
    return 15;
}

// The control must not be null and must live as long as the field, which keeps a plain pointer to
// it. It joins the end of the row, and Escape pressed in it is handled like Escape in the editor.
// The cast relies on the constructor having installed a QHBoxLayout.
void WorkspaceFullTextSearchField::setEmptyQueryTrailing(QWidget* control)
{
    emptyQueryTrailing_ = control;
    control->setParent(this);
    control->installEventFilter(this);
    static_cast<QHBoxLayout*>(layout())->addWidget(control);
    sync();
}

void WorkspaceFullTextSearchField::focusAndSelectAll()
{
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

void WorkspaceFullTextSearchField::sync()
{
    // Typed text comes back through the service's signal, and by then both texts are equal.
    // Setting it again regardless would move the cursor to the end and drop the undo history at
    // every key.
    if (edit_->text() != search_.queryText()) {
        edit_->setText(search_.queryText());
    }
    const bool hasQuery = search_.hasQuery();
    // The toggles exist only while there is a query; the compact layout keeps them in its menu.
    const bool showsToggles = hasQuery && layout_ != Layout::compact;
    clear_->setVisible(hasQuery);
    for (QToolButton* button : {caseSensitive_, wholeWord_, regex_}) {
        button->setVisible(showsToggles);
    }
    if (emptyQueryTrailing_) {
        emptyQueryTrailing_->setVisible(!hasQuery);
    }
    caseSensitive_->setChecked(search_.isCaseSensitive());
    wholeWord_->setChecked(search_.isWholeWord());
    // In the regular expression mode the button is disabled but keeps showing the stored whole
    // word mode.
    wholeWord_->setEnabled(!search_.isRegexMode());
    regex_->setChecked(search_.isRegexMode());
    // The compact layout hides the toggles, so this button alone tells that a mode is on; one
    // active mode is enough.
    if (options_) {
        options_->setVisible(hasQuery);
        const bool active = search_.isCaseSensitive() || search_.isWholeWord() || search_.isRegexMode();
        const QString tip = active ? QStringLiteral("Search options (active)") : QStringLiteral("Search options");
        options_->setToolTip(tip);
        options_->setAccessibleName(tip);
        PaletteStyleSheet::apply(options_,
                                 active ? QStringLiteral("QToolButton { color: palette(highlight); border: 1px solid "
                                                         "palette(highlight); border-radius: 8px; background: "
                                                         "palette(alternate-base); }")
                                        : QString());
    }
    update();
}

// Escape works in two steps: with a query entered the first press clears it and keeps the focus in
// the editor, and the next one, finding no query, asks to close.
void WorkspaceFullTextSearchField::clearOrClose()
{
    if (search_.hasQuery()) {
        search_.setQueryText(QString());
        edit_->setFocus(Qt::OtherFocusReason);
    } else {
        emit closeRequested();
    }
}

bool WorkspaceFullTextSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Escape is taken. Returning true stops it here, so neither the child nor a
        // parent acts on it as well; with Shift held, for example, it passes on.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            clearOrClose();
            return true;
        }
    }
    // The focus events are only observed and still reach the editor, which needs them for its
    // cursor.
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        followFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Qt moves the focus before it sends these events, so hasFocus already gives the new state. A fade
// that is interrupted continues from its current level: focus lost at 0.6 runs from 0.6 to 0 over
// the full duration. The final update is needed even if no fade starts, because the outline
// follows the focus at once.
void WorkspaceFullTextSearchField::followFocus()
{
    const qreal target = edit_->hasFocus() ? 1.0 : 0.0;
    glow_->stop();
    if (glowLevel_ != target) {
        glow_->setStartValue(glowLevel_);
        glow_->setEndValue(target);
        glow_->start();
    }
    update();
}

// Focus wins over hover, so a focused field stays at 1 wherever the pointer is.
qreal WorkspaceFullTextSearchField::outlineEmphasis() const
{
    if (edit_->hasFocus()) {
        return 1.0;
    }
    // The standard layout does not follow the pointer.
    return hovered_ && layout_ != Layout::standard ? 0.45 : 0.0;
}

// The extra half pixel puts a line of width 1 on whole pixels, which keeps it sharp. A field of
// 300 by 48 gets a box at (6.5, 6.5) of 287 by 35.
QRectF WorkspaceFullTextSearchField::fieldBox() const
{
    return QRectF(rect()).adjusted(kGlowMargin + 0.5, kGlowMargin + 0.5, -kGlowMargin - 0.5, -kGlowMargin - 0.5);
}

void WorkspaceFullTextSearchField::enterEvent(QEnterEvent* event)
{
    // The flag is kept in every layout, and the drawing decides whether it counts, so it is still
    // right if the layout changes under a resting pointer.
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void WorkspaceFullTextSearchField::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

// The order is back to front: glow, shell shadows, filled box, icon. The child widgets are painted
// after this and lie on top.
void WorkspaceFullTextSearchField::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const SearchAttentionFocusPalette focus = SearchAttentionFocusPalette::resolve(theme);
    const bool focused = edit_->hasFocus();
    const qreal emphasis = outlineEmphasis();
    const QRectF box = fieldBox();
    constexpr qreal radius = 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The glow around a focused field, fading with its animation.
    for (const AppShadow& shadow : focus.glowShadows) {
        AppShadow faded = shadow;
        // The shadow's own alpha is scaled by the level: 0.4 at half the fade becomes 0.2, and at
        // level 0 nothing is seen.
        faded.color = AppColorMath::withOpacity(shadow.color, shadow.color.alphaF() * glowLevel_);
        AppSurfacePainter::paintShadow(painter, box, radius, faded);
    }
    QColor outline;
    QColor fill;
    qreal width = 1;
    if (layout_ == Layout::standard) {
        // An ordinary outlined input: the primary colour, thicker, while focused.
        outline = focused ? focus.borderColor : theme.scheme.outline;
        fill = theme.scheme.surface;
        width = focused ? 2 : 1;
    } else {
        // The outline shell brightens toward its accent on hover (45 %) and focus (fully), with
        // the palette's shell shadows while focused, a fainter primary one on hover.
        const QColor accent = focused ? focus.borderColor : theme.scheme.primary;
        // On hover the emphasis of 0.45 gives a colour 45 % of the way from the plain outline to
        // the primary colour; the fill moves by the same share.
        outline = AppColorMath::lerp(theme.scheme.outline, accent, emphasis);
        fill = AppColorMath::lerp(theme.baseSurfaceColor(), theme.scheme.surface, emphasis);
        std::vector<AppShadow> shell;
        if (focused) {
            shell = focus.shellShadows;
        } else if (hovered_) {
            shell = {{AppColorMath::withOpacity(theme.scheme.primary, 0.10), {0, 2}, 8, 0}};
        } else {
            shell = {{AppColorMath::withOpacity(theme.scheme.shadow, 0.05), {0, 1}, 4, 0}};
        }
        for (const AppShadow& shadow : shell) {
            AppSurfacePainter::paintShadow(painter, box, radius, shadow);
        }
    }
    // The box is drawn after the shadows so that its fill covers the part of them that lies
    // inside.
    painter.setPen(QPen(outline, width));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    // The search icon at the start, in the hint colour: a lens and its handle.
    const qreal icon = iconSize();
    const QRectF glyph(box.left() + 10, box.center().y() - icon / 2, icon, icon);
    const qreal lens = icon * 0.62;
    QPen pen(theme.scheme.hint(), std::max<qreal>(1.5, icon / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(glyph.left() + 1, glyph.top() + 1, lens, lens));
    // The handle starts at 0.85 of the lens's square because a circle crosses the diagonal of its
    // square at about 0.854, so it meets the rim.
    painter.drawLine(QPointF(glyph.left() + 1 + lens * 0.85, glyph.top() + 1 + lens * 0.85),
                     QPointF(glyph.right() - 1, glyph.bottom() - 1));
}

} // namespace quillory
