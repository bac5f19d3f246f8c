#include "presentation/workspace/pane/workspace_conversation_empty_state.h"

#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory {
namespace {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* keycap(const QString& text, QWidget* parent)
{
    QLabel* cap = plainLabel(text, parent);
    cap->setFont(AppTypography::font(AppTextStyle::labelMedium, parent->font()));
    cap->setAlignment(Qt::AlignCenter);
    cap->setMinimumWidth(26);
    PaletteStyleSheet::apply(cap, QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 6px;"
                                                 " padding: 2px 6px; background: palette(base); }"));
    return cap;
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

WorkspaceConversationEmptyState::WorkspaceConversationEmptyState(Variant variant, std::vector<ShortcutHint> hints,
                                                                 QWidget* parent)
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
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_->setMaximumWidth(380);
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel* badge = plainLabel(badgeLabel(variant), column_);
    badge->setObjectName(QStringLiteral("workspaceEmptyStateBadge"));
    badge->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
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

    if (variant == Variant::noSelection && !hints.empty()) {
        layout->addSpacing(18);
        for (const ShortcutHint& hint : hints) {
            auto* row = new QWidget(column_);
            row->setObjectName(QStringLiteral("workspaceEmptyStateShortcutHint"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(12, 4, 12, 4);
            QLabel* label = plainLabel(hint.first, row);
            label->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
            rowLayout->addWidget(label, 1);
            for (const QString& cap : hint.second) {
                rowLayout->addWidget(keycap(cap, row));
            }
            layout->addWidget(row);
        }
    }
}

void WorkspaceConversationEmptyState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    column_->setVisible(height() > 0);
}

} // namespace quillory
