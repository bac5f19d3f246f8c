/*
 * Shows a centred column of badge, heading and description, with texts chosen by the variant fixed
 * at construction. In the variant without a selected task the column ends in a list of shortcut
 * rows; in the other one hints_ stays null, which turns rebuildHints() into a no-op. The rows are
 * never updated in place: new bindings, a palette change and each show event throw them away and
 * build them again from bindings_ and the current theme.
 */
#include "presentation/workspace/pane/workspace_conversation_empty_state.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/workspace/guide/build_shortcut_guide_sections.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Keeps texts from being parsed as rich text, which a QLabel would otherwise guess from their
// content.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QString WorkspaceConversationEmptyState::badgeLabel(Variant variant)
{
    return variant == Variant::noSelection ? QStringLiteral("Workspace") : QStringLiteral("No prompts yet");
}

QString WorkspaceConversationEmptyState::title(Variant variant)
{
    return variant == Variant::noSelection ? QStringLiteral("Select a task")
                                           : QStringLiteral("A clear space for your next prompt");
}

QString WorkspaceConversationEmptyState::description(Variant variant)
{
    return variant == Variant::noSelection
               ? QStringLiteral("Choose a task from the sidebar or create a new one to start drafting")
               : QStringLiteral(
                     "Sketch an idea, frame a task, or begin a new line of thinking whenever you are ready.");
}

// The texts and the presence of the hints are settled here for good, so a change of variant needs
// a new widget.
WorkspaceConversationEmptyState::WorkspaceConversationEmptyState(Variant variant, QWidget* parent)
    : QWidget(parent)
    , variant_(variant)
    , column_(new QWidget(this))
{
    setObjectName(variant == Variant::noSelection ? QStringLiteral("workspaceEmptyStateNoSelection")
                                                  : QStringLiteral("workspaceEmptyStateEmptyConversation"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 18);
    // Centred between two stretches rather than by an alignment flag: a layout asks an aligned
    // item for its height at the layout's whole width, so wrapped text got the height of fewer
    // lines than it shows at the column's narrower width and its last line was cut off.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch();
    centred->addWidget(column_);
    centred->addStretch();
    outer->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
    // Expanding lets the column take more than its preferred width, and the cap of 380 px below
    // keeps the wrapped lines short.
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_->setMaximumWidth(380);
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel* badge = plainLabel(badgeLabel(variant), column_);
    badge->setObjectName(QStringLiteral("workspaceEmptyStateBadge"));
    badge->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    // palette(highlight) ties the text colour to the palette, while the translucent background is
    // a fixed colour.
    PaletteStyleSheet::apply(
        badge, QStringLiteral("QLabel { color: palette(highlight); border-radius: 12px; padding: 5px 12px;"
                              " background: rgba(80, 110, 230, 28); }"));
    layout->addWidget(badge, 0, Qt::AlignHCenter);
    layout->addSpacing(18);

    QLabel* heading = plainLabel(title(variant), column_);
    heading->setObjectName(QStringLiteral("workspaceEmptyStateTitle"));
    QFont headingFont = AppTypography::font(AppTextStyle::titleLarge, font(), 700);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.25);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(8);

    QLabel* body = plainLabel(description(variant), column_);
    body->setObjectName(QStringLiteral("workspaceEmptyStateDescription"));
    body->setFont(AppTypography::font(AppTextStyle::bodyMedium, font()));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(body);

    // Rows exist in this variant alone; the list is in the column's layout before the first
    // rebuild fills it.
    if (variant == Variant::noSelection) {
        layout->addSpacing(18);
        hints_ = new QVBoxLayout;
        hints_->setContentsMargins(12, 0, 12, 0);
        hints_->setSpacing(8);
        layout->addLayout(hints_);
        rebuildHints();
    }
}

void WorkspaceConversationEmptyState::setShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings)
{
    // Bindings are stored even without a hint list, where the rebuild then returns at once.
    bindings_ = std::move(bindings);
    rebuildHints();
}

void WorkspaceConversationEmptyState::rebuildHints()
{
    if (hints_ == nullptr) {
        return;
    }
    // takeAt() hands over ownership of the item, and deleting a layout item leaves its widget
    // alive, so both are deleted. The loop ends when the empty layout returns null.
    while (QLayoutItem* item = hints_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Platform and theme are read anew on each rebuild, because a row is given its style when it
    // is made.
    const ShortcutGuidePlatform platform = currentShortcutGuidePlatform();
    const WorkspaceShortcutGuideStyle style =
        WorkspaceShortcutGuideStyle::forThemeSurface(AppAppearance::themeOf(this));
    // Pressed twice and held, the primary modifier reveals the guide; it always works.
    const QString modifier = primaryShortcutModifierKeycap(platform);
    // The same keycap twice stands for the double tap; this row needs no binding and is therefore
    // marked enabled whatever bindings_ holds.
    auto* guide = new WorkspaceShortcutGuideRow(
        WorkspaceShortcutGuideItem{.id = QStringLiteral("workspaceEmptyStateShortcutHint"),
                                   .label = QStringLiteral("Main view shortcuts"),
                                   .chords = {{QStringList{modifier, modifier}}},
                                   .isEnabled = true},
        style);
    guide->setObjectName(QStringLiteral("workspaceEmptyStateShortcutHint"));
    hints_->addWidget(guide);
    // Bindings are narrowed to the notepad toggle first, so the builder cannot make rows for the
    // other global shortcuts. With no match it receives an empty list.
    std::vector<WorkspaceShortcutBinding> notepad;
    for (const WorkspaceShortcutBinding& binding : bindings_) {
        if (binding.id == QLatin1String("global.toggleNotepadMode")) {
            notepad.push_back(binding);
        }
    }
    for (const WorkspaceShortcutGuideSection& section : buildShortcutGuideSections(notepad, platform)) {
        for (const WorkspaceShortcutGuideItem& item : section.items) {
            auto* row = new WorkspaceShortcutGuideRow(item, style);
            row->setObjectName(QStringLiteral("workspaceEmptyStateNotepadShortcutHint"));
            hints_->addWidget(row);
        }
    }
}

void WorkspaceConversationEmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // A theme change draws the keycaps in its colours.
        rebuildHints();
    }
}

void WorkspaceConversationEmptyState::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuildHints();
}

void WorkspaceConversationEmptyState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With no height the column is hidden rather than squeezed: at 0 px nothing shows, from 1 px
    // on the column is back. The widget itself stays visible, so it still receives the resize that
    // brings the column back.
    column_->setVisible(height() > 0);
}

} // namespace quillory
