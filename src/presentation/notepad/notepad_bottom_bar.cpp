#include "presentation/notepad/notepad_bottom_bar.h"

#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace quillory {
namespace {

QToolButton* compactButton(const QString& objectName)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    return button;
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
    , toggleTaskBar_(compactButton(QStringLiteral("notepadToggleTaskBarButton")))
    , search_(compactButton(QStringLiteral("notepadSearchButton")))
    , statusFilter_(new ConversationStatusFilterPicker)
    , caret_(new QLabel)
    , newPrompt_(bottomAction(QStringLiteral("notepadNewPromptButton"), QStringLiteral("New prompt")))
    , exit_(bottomAction(QStringLiteral("notepadExitButton"), QString()))
{
    setObjectName(QStringLiteral("notepadBottomBar"));
    setFixedHeight(28);
    setAutoFillBackground(true);
    search_->setText(QStringLiteral("⌕"));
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
    statusFilter_->hide();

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

    connect(toggleTaskBar_, &QToolButton::clicked, this, &NotepadBottomBar::toggleTaskBarRequested);
    connect(search_, &QToolButton::clicked, this, &NotepadBottomBar::toggleSearchRequested);
    connect(newPrompt_, &QPushButton::clicked, this, &NotepadBottomBar::newPromptRequested);
    connect(exit_, &QPushButton::clicked, this, &NotepadBottomBar::exitRequested);
    connect(statusFilter_, &ConversationStatusFilterPicker::filterChanged, this,
            &NotepadBottomBar::statusFilterChanged);
}

QString NotepadBottomBar::taskBarShortcutText()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘+⌥+⇧+A");
#else
    return QStringLiteral("Ctrl+Alt+Shift+A");
#endif
}

void NotepadBottomBar::show(const State& state)
{
    const bool left = state.placement == NotepadTaskBarPlacement::left;
    const QString toggleTip =
        (left ? QStringLiteral("Move task bar to the top (") : QStringLiteral("Move task bar to the left (")) +
        taskBarShortcutText() + QLatin1Char(')');
    toggleTaskBar_->setText(left ? QStringLiteral("▭") : QStringLiteral("◧"));
    toggleTaskBar_->setToolTip(toggleTip);
    toggleTaskBar_->setAccessibleName(toggleTip);
    toggleTaskBar_->setEnabled(!state.transitioning);

    const QString searchTip = state.searchShown ? QStringLiteral("Hide task search")
                              : left            ? QStringLiteral("Search tasks and snippets")
                                                : QStringLiteral("Search open tasks");
    search_->setToolTip(searchTip);
    search_->setAccessibleName(searchTip);
    search_->setChecked(state.searchShown);
    search_->setEnabled(!state.transitioning);

    statusFilter_->setVisible(left);
    if (!(statusFilter_->filter() == state.statusFilter)) {
        statusFilter_->setFilter(state.statusFilter);
    }
    if (!left) {
        statusFilter_->dismissMenu();
    }

    caret_->setVisible(state.hasSelectedTask);
    caret_->setText(QStringLiteral("Line %1, Column %2").arg(state.caretLine).arg(state.caretColumn));

    newPrompt_->setEnabled(state.hasSelectedTask && !state.transitioning);
    exit_->setText(state.exitLabel);
    exit_->setToolTip(QStringLiteral("Return to ") + state.exitLabel.toLower());
    exit_->setEnabled(!state.transitioning);
}

} // namespace quillory
