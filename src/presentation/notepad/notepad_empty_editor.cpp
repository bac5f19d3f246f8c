/*
 * Lays out a centred icon, a line of text, a button and a column of shortcut rows, and rebuilds
 * only that column when something it depends on changes. The bindings, the exit label and the bar
 * placement come in through two setters and are kept, so a rebuild can start from either setter or
 * from a palette change. hintsBuilt_ says whether the rows match the kept values: showHints() uses
 * it to skip needless work, and a palette change before the first build is ignored because there
 * are no rows to recolour yet.
 */
#include "presentation/notepad/notepad_empty_editor.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/guide/build_shortcut_guide_sections.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

// The guide's rows on the editor's own surface, in the theme's colours.
WorkspaceShortcutGuideStyle themedStyle(const AppThemeData& theme)
{
    const AppColorScheme& scheme = theme.scheme;
    return {scheme.onSurface,           scheme.onSurfaceVariant, scheme.surfaceContainer,
            scheme.surfaceContainerLow, scheme.outlineVariant,   QColor::fromRgba(0x33000000)};
}

} // namespace

NotepadEmptyEditor::NotepadEmptyEditor(QWidget* parent)
    : QWidget(parent)
    , newTask_(new QPushButton(QStringLiteral("+  New task")))
    , hints_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("notepadEmptyEditor"));
    auto* layout = new QVBoxLayout(this);
    // This stretch and the equal one added last share the spare height, which keeps the content
    // vertically centred.
    layout->addStretch(1);
    auto* icon = new QLabel(QStringLiteral("✎"));
    icon->setAlignment(Qt::AlignCenter);
    // The label has no parent yet, so the size starts from the application's font: 10 pt becomes
    // 22 pt.
    QFont iconFont = icon->font();
    iconFont.setPointSizeF(iconFont.pointSizeF() * 2.2);
    icon->setFont(iconFont);
    layout->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("Open a task and start writing"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    newTask_->setObjectName(QStringLiteral("notepadEmptyNewTaskButton"));
    layout->addWidget(newTask_, 0, Qt::AlignHCenter);
    hints_->setContentsMargins(0, 12, 0, 0);
    // The stretches on both sides hold the hint column at its own width in the middle, instead of
    // letting the rows spread over the whole editor area.
    auto* hintsRow = new QHBoxLayout;
    hintsRow->addStretch(1);
    hintsRow->addLayout(hints_);
    hintsRow->addStretch(1);
    layout->addLayout(hintsRow);
    layout->addStretch(1);
    connect(newTask_, &QPushButton::clicked, this, &NotepadEmptyEditor::newTaskRequested);
}

void NotepadEmptyEditor::setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings)
{
    bindings_ = std::move(bindings);
    hintsBuilt_ = false;
    rebuildHints();
}

void NotepadEmptyEditor::showHints(const QString& exitLabel, NotepadTaskBarPlacement placement)
{
    if (hintsBuilt_ && exitLabel == exitLabel_ && placement == placement_) {
        return;
    }
    exitLabel_ = exitLabel;
    placement_ = placement;
    hintsBuilt_ = false;
    rebuildHints();
}

void NotepadEmptyEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && hintsBuilt_) {
        // A theme change repaints the keycaps in its colours.
        hintsBuilt_ = false;
        rebuildHints();
    }
}

void NotepadEmptyEditor::rebuildHints()
{
    // takeAt() hands over the layout item, and deleting that item does not delete its widget, so
    // both are deleted here. An empty layout gives null, which ends the loop.
    while (QLayoutItem* item = hints_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString barLabel =
        placement_ == NotepadTaskBarPlacement::top ? QStringLiteral("Vertical bar") : QStringLiteral("Horizontal bar");
    const WorkspaceShortcutGuideStyle style = themedStyle(AppAppearance::themeOf(this));
    // Rows come out in the order of bindings_. A binding with another id is skipped, so without
    // either of the two ids the column stays empty.
    for (const WorkspaceShortcutBinding& binding : bindings_) {
        QString label;
        if (binding.id == QLatin1String("global.toggleNotepadMode")) {
            label = exitLabel_;
        } else if (binding.id == QLatin1String("global.toggleNotepadTaskBarPlacement")) {
            label = barLabel;
        } else {
            continue;
        }
        // One binding is passed at a time, so that the label chosen above belongs to whatever
        // items come back.
        for (const WorkspaceShortcutGuideSection& section :
             buildShortcutGuideSections({binding}, currentShortcutGuidePlatform())) {
            // The item is taken by value because its label is replaced and the section is const.
            for (WorkspaceShortcutGuideItem item : section.items) {
                item.label = label;
                auto* row = new WorkspaceShortcutGuideRow(item, style);
                row->setObjectName(QStringLiteral("notepadEmptyShortcutHint-") + binding.id);
                hints_->addWidget(row);
            }
        }
    }
    hintsBuilt_ = true;
}

} // namespace quillory
