/*
 * Builds a 28 px row of controls and sets them from one State value at a time. Clicks and filter
 * picks leave as signals that nothing here acts on, so symbols, tips and enabled flags change only
 * with the next show(). The constructor leaves the toggles' tips, the caret text and the exit
 * label empty, so show() has to run before the row is complete.
 */
#include "presentation/notepad/notepad_bottom_bar.h"

#include "presentation/notepad/notepad_compact_icon_button.h"
#include "presentation/notepad/notepad_symbols.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillory {
namespace {

// The bar's toggles: 24 px, their symbols at 15.
NotepadCompactIconButton* compactButton(const QString& objectName, NotepadCompactIconButton::Symbol symbol)
{
    return new NotepadCompactIconButton(objectName, QString(), std::move(symbol), 24, 15);
}

QPushButton* bottomAction(const QString& objectName, const QString& label)
{
    auto* button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setFlat(true);
    return button;
}

} // namespace

NotepadBottomBar::NotepadBottomBar(QWidget* parent)
    : QWidget(parent)
    , toggleTaskBar_(compactButton(QStringLiteral("notepadToggleTaskBarButton"), &NotepadSymbols::sideBar))
    , search_(compactButton(QStringLiteral("notepadSearchButton"), &NotepadSymbols::search))
    , statusFilter_(new ConversationStatusFilterPicker)
    , caret_(new QLabel)
    , newPrompt_(bottomAction(QStringLiteral("notepadNewPromptButton"), QStringLiteral("New prompt")))
    , exit_(bottomAction(QStringLiteral("notepadExitButton"), QString()))
{
    setObjectName(QStringLiteral("notepadBottomBar"));
    // The layout's 2 px margins above and below leave 24 px, exactly the height of the toggles and
    // the filter button; change these numbers together.
    setFixedHeight(28);
    setAutoFillBackground(true);
    // Checkable, so that setSelected() also sets the checked state; the task-bar toggle stays a
    // plain button.
    search_->setCheckable(true);
    caret_->setObjectName(QStringLiteral("notepadCaretLocation"));
    caret_->setForegroundRole(QPalette::PlaceholderText);
    QFont figures = caret_->font();
    figures.setPointSizeF(figures.pointSizeF() * 0.9);
    figures.setStyleHint(QFont::Monospace);
    caret_->setFont(figures);
    newPrompt_->setToolTip(QStringLiteral("New prompt"));
    // The list's own status filter button, compact: the icon alone, square like the toggles.
    statusFilter_->setObjectName(QStringLiteral("notepadStatusFilterButton"));
    statusFilter_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    statusFilter_->button()->setFixedSize(40, 24);
    // Hidden until show() is given a state with the task bar on the left.
    statusFilter_->hide();

    // The controls were created without a parent; adding them to the bar's own layout makes them
    // its children, which it then deletes.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(6);
    layout->addWidget(toggleTaskBar_);
    layout->addWidget(search_);
    layout->addWidget(statusFilter_);
    layout->addWidget(caret_);
    layout->addStretch(1);
    layout->addWidget(newPrompt_);
    layout->addWidget(exit_);

    connect(toggleTaskBar_, &QAbstractButton::clicked, this, &NotepadBottomBar::toggleTaskBarRequested);
    connect(search_, &QAbstractButton::clicked, this, &NotepadBottomBar::toggleSearchRequested);
    connect(newPrompt_, &QPushButton::clicked, this, &NotepadBottomBar::newPromptRequested);
    connect(exit_, &QPushButton::clicked, this, &NotepadBottomBar::exitRequested);
    connect(statusFilter_, &ConversationStatusFilterPicker::filterChanged, this,
            &NotepadBottomBar::statusFilterChanged);
}

// Only the text for the toggle's tip: no key sequence is registered here.
QString NotepadBottomBar::taskBarShortcutText()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘+⌥+⇧+A");
#else
    return QStringLiteral("Ctrl+Alt+Shift+A");
#endif
}

// This overload hides QWidget::show(), so a call without arguments needs the base class named, or
// setVisible(true).
void NotepadBottomBar::show(const State& state)
{
    const bool left = state.placement == NotepadTaskBarPlacement::left;
    const QString toggleTip =
        (left ? QStringLiteral("Move task bar to the top (") : QStringLiteral("Move task bar to the left (")) +
        taskBarShortcutText() + QLatin1Char(')');
    // The symbol of the bar the toggle makes: tabs on top from the left, a side column from the top.
    toggleTaskBar_->setSymbol(left ? &NotepadSymbols::tabBar : &NotepadSymbols::sideBar);
    toggleTaskBar_->setDescription(toggleTip);
    toggleTaskBar_->setEnabled(!state.transitioning);

    // An open search wins over the placement; only while it is closed does the tip depend on where
    // the task bar is.
    const QString searchTip = state.searchShown ? QStringLiteral("Hide task search")
                              : left            ? QStringLiteral("Search tasks and snippets")
                                                : QStringLiteral("Search open tasks");
    search_->setDescription(searchTip);
    // A click has already flipped the button's checked state, but not its selected look; this
    // brings both in line with the state.
    search_->setSelected(state.searchShown);
    search_->setEnabled(!state.transitioning);

    statusFilter_->setVisible(left);
    // An unchanged filter is not set again, so a caret move, say, leaves the picker alone.
    if (!(statusFilter_->filter() == state.statusFilter)) {
        statusFilter_->setFilter(state.statusFilter);
    }
    if (!left) {
        statusFilter_->dismissMenu();
    }

    caret_->setVisible(state.hasSelectedTask);
    caret_->setText(QStringLiteral("Line %1, Column %2").arg(state.caretLine).arg(state.caretColumn));

    // The one button that also needs a selected task; the others wait only for a transition to
    // end.
    newPrompt_->setEnabled(state.hasSelectedTask && !state.transitioning);
    exit_->setText(state.exitLabel);
    exit_->setToolTip(QStringLiteral("Return to ") + state.exitLabel.toLower());
    exit_->setEnabled(!state.transitioning);
}

} // namespace quillory
