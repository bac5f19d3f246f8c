/*
 * Builds the four small buttons at the end of the search field and mirrors the search service's
 * state on them. The widget keeps no mode of its own: a click calls the service, and sync() then
 * reads the modes back into the checked and enabled states. The owner has to call sync() as well
 * when the service changes by another route.
 */
#include "presentation/workspace/search/quick_search_mode_buttons.h"

#include "application/search/workspace_quick_search_service.h"
#include "presentation/widgets/search_tool_button.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QToolButton>

namespace quillory {
namespace {

QToolButton* modeButton(const QString& key, const QString& text, const QString& tooltip, bool checkable)
{
    QToolButton* button = makeSearchToolButton(key, text, tooltip, checkable, 26);
    // A click must not take the keyboard focus from the search field.
    button->setFocusPolicy(Qt::NoFocus);
    // A disabled control stays readable but clearly off.
    button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    return button;
}

// The cast is unchecked, so this accepts only buttons from modeButton(), which installs the
// opacity effect.
void showEnabled(QToolButton* button, bool enabled)
{
    button->setEnabled(enabled);
    static_cast<QGraphicsOpacityEffect*>(button->graphicsEffect())->setOpacity(enabled ? 1.0 : 0.45);
}

} // namespace

QuickSearchModeButtons::QuickSearchModeButtons(WorkspaceQuickSearchService& quickSearch, QWidget* parent)
    : QWidget(parent)
    , quickSearch_(quickSearch)
    , clear_(modeButton(QStringLiteral("workspaceQuickSearchClearButton"), QStringLiteral("✕"),
                        QStringLiteral("Clear search query"), false))
    , caseSensitive_(modeButton(QStringLiteral("workspaceQuickSearchCaseSensitiveButton"), QStringLiteral("Cc"),
                                QStringLiteral("Case sensitive search"), true))
    , wholeWord_(modeButton(QStringLiteral("workspaceQuickSearchWholeWordButton"), QStringLiteral("W"),
                            QStringLiteral("Whole word search"), true))
    , regex_(modeButton(QStringLiteral("workspaceQuickSearchRegexButton"), QStringLiteral(".*"),
                        QStringLiteral("Regular expression search"), true))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    // The buttons are made without a parent; adding them to the row hands them to this widget,
    // which then deletes them.
    for (QToolButton* button : {clear_, caseSensitive_, wholeWord_, regex_}) {
        row->addWidget(button);
    }
    connect(clear_, &QToolButton::clicked, this, [this] {
        // Unlike the toggles, this handler does not call sync(), so the clear button dims only at
        // the next sync() from outside.
        quickSearch_.setQueryText(QString());
        emit cleared();
    });
    // A checkable button flips itself on a click; the service decides, and sync() shows its answer.
    connect(caseSensitive_, &QToolButton::clicked, this, [this] {
        quickSearch_.toggleCaseSensitiveMode();
        sync();
    });
    connect(wholeWord_, &QToolButton::clicked, this, [this] {
        quickSearch_.toggleWholeWordMode();
        sync();
    });
    connect(regex_, &QToolButton::clicked, this, [this] {
        quickSearch_.toggleRegexMode();
        sync();
    });
    sync();
}

// With regular expressions on, whole-word is disabled at 0.45 opacity but still shows the
// service's checked state. setChecked() does not emit clicked(), so syncing never toggles a mode
// in the service.
void QuickSearchModeButtons::sync()
{
    showEnabled(clear_, quickSearch_.hasQuery());
    showEnabled(caseSensitive_, true);
    showEnabled(wholeWord_, !quickSearch_.isRegexMode());
    showEnabled(regex_, true);
    caseSensitive_->setChecked(quickSearch_.isCaseSensitive());
    wholeWord_->setChecked(quickSearch_.isWholeWord());
    regex_->setChecked(quickSearch_.isRegexMode());
}

} // namespace quillory
