#include "presentation/workspace/controls/workspace_full_text_search_field.h"

#include "application/services/search/workspace_search_service.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/widgets/search_tool_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace quillory {
namespace {

QToolButton* searchButton(const QString& key, const QString& text, const QString& tooltip, bool checkable)
{
    return makeSearchToolButton(key, text, tooltip, checkable, 28);
}

} // namespace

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
{
    setObjectName(shellKey);
    setAttribute(Qt::WA_Hover);
    edit_->setObjectName(fieldKey);
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
    edit_->setFrame(false);
    edit_->setFont(layout_ == Layout::compact ? AppTypography::font(AppTextStyle::labelSmall, edit_->font(), 600)
                                              : AppTypography::font(AppTextStyle::bodySmall, edit_->font(), 600));
    // Frameless, the field draws no panel of its own; no style sheet, so that it keeps the theme's
    // palette (Qt gives a widget with a style sheet the application's).
    edit_->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 4, 3);
    row->setSpacing(2);
    row->addWidget(edit_, 1);
    for (QToolButton* button : {clear_, caseSensitive_, wholeWord_, regex_}) {
        row->addWidget(button);
        button->installEventFilter(this);
    }
    if (layout_ == Layout::compact) {
        buildCompactOptions();
        row->addWidget(options_);
    }
    setMinimumHeight(36);

    // Every change of the text searches: typed, pasted, or set by a screen reader or voice input
    // (which set the text whole, with no edit signal). The field's own sync sets the query's text,
    // which changes nothing.
    connect(edit_, &QLineEdit::textChanged, &search_, &WorkspaceSearchService::setQueryText);
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_.setQueryText(QString());
        edit_->setFocus(Qt::OtherFocusReason);
    });
    connect(caseSensitive_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleCaseSensitiveMode);
    connect(wholeWord_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleWholeWordMode);
    connect(regex_, &QToolButton::clicked, &search_, &WorkspaceSearchService::toggleRegexMode);
    connect(&search_, &WorkspaceSearchService::changed, this, &WorkspaceFullTextSearchField::sync);
    sync();
}

void WorkspaceFullTextSearchField::buildCompactOptions()
{
    options_ = searchButton(QStringLiteral("workspaceSearchCompactModeMenu"), QStringLiteral("☰"),
                            QStringLiteral("Search options"), false);
    options_->installEventFilter(this);
    optionsMenu_ = new QMenu(options_);
    optionsMenu_->setObjectName(QStringLiteral("workspaceSearchCompactModeMenuItems"));
    const auto addToggle = [this](const QString& text, void (WorkspaceSearchService::*toggle)()) {
        QAction* action = optionsMenu_->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, &search_, toggle);
        return action;
    };
    addToggle(QStringLiteral("Case sensitive"), &WorkspaceSearchService::toggleCaseSensitiveMode);
    addToggle(QStringLiteral("Whole word"), &WorkspaceSearchService::toggleWholeWordMode);
    addToggle(QStringLiteral("Regular expression"), &WorkspaceSearchService::toggleRegexMode);
    // Opened beside the button without a nested event loop.
    connect(options_, &QToolButton::clicked, this,
            [this] { optionsMenu_->popup(options_->mapToGlobal(QPoint(0, options_->height()))); });
}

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
    if (edit_->text() != search_.queryText()) {
        edit_->setText(search_.queryText());
    }
    const bool hasQuery = search_.hasQuery();
    // The toggles exist only while there is a query; the compact layout keeps them in its menu.
    const bool showsToggles = hasQuery && layout_ == Layout::desktopSidebar;
    clear_->setVisible(hasQuery);
    for (QToolButton* button : {caseSensitive_, wholeWord_, regex_}) {
        button->setVisible(showsToggles);
    }
    if (emptyQueryTrailing_) {
        emptyQueryTrailing_->setVisible(!hasQuery);
    }
    caseSensitive_->setChecked(search_.isCaseSensitive());
    wholeWord_->setChecked(search_.isWholeWord());
    wholeWord_->setEnabled(!search_.isRegexMode());
    regex_->setChecked(search_.isRegexMode());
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
        const QList<QAction*> items = optionsMenu_->actions();
        items[0]->setChecked(search_.isCaseSensitive());
        items[1]->setChecked(search_.isWholeWord());
        items[1]->setEnabled(!search_.isRegexMode());
        items[2]->setChecked(search_.isRegexMode());
    }
    update();
}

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
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            clearOrClose();
            return true;
        }
    }
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceFullTextSearchField::enterEvent(QEnterEvent* event)
{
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

void WorkspaceFullTextSearchField::paintEvent(QPaintEvent*)
{
    // The outline brightens towards the primary colour on hover (45 %) and focus (fully).
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const bool focused = edit_->hasFocus();
    const qreal emphasis = focused ? 1.0 : (hovered_ ? 0.45 : 0.0);
    const auto blend = [](const QColor& from, const QColor& to, qreal t) {
        return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                float(from.blueF() + (to.blueF() - from.blueF()) * t),
                                float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(blend(theme.scheme.outline, theme.scheme.primary, emphasis), focused ? 1.5 : 1));
    painter.setBrush(blend(theme.baseSurfaceColor(), theme.scheme.surface, emphasis));
    painter.drawRoundedRect(box, 12, 12);
}

} // namespace quillory
