/*
 * Builds the menu rows for a fixed list of targets, opens them as an anchored dropdown and turns
 * the value it finishes with back into a target. Targets travel through the dropdown as integers,
 * and the current one is normalized before it is compared with the entries.
 */
#include "presentation/workspace/composer/prompt_target_menu.h"

#include "application/services/prompt_copy/prompt_target_label.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace quillory {
namespace {

// The array's order is the order of the entries in the menu.
constexpr std::array<PromptTarget, 3> kMenuTargets{PromptTarget::codexCli, PromptTarget::claudeCodeCli,
                                                   PromptTarget::codexWeb};

QWidget* menuItem(const QString& text, bool selected)
{
    auto* row = new QWidget;
    // The label's stretch of 1 takes the spare width, which keeps the check mark at the row's far
    // end.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 1);
    if (selected) {
        auto* check = new QLabel(QStringLiteral("\u2713"));
        check->setObjectName(QStringLiteral("copyTargetMenuCheck"));
        check->setAccessibleName(QStringLiteral("Selected"));
        check->setFixedWidth(16);
        // The mark takes the palette's highlight colour, so it follows the theme in use when the
        // menu is built.
        QPalette palette = check->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
        check->setPalette(palette);
        layout->addWidget(check);
    }
    return row;
}

} // namespace

QString PromptTargetMenu::entryText(PromptTarget target)
{
    // The comparison is exact and case-sensitive, so a changed copy label would get the "to "
    // prefix.
    const QString label = promptTargetCopyLabel(target);
    return label == QLatin1String("others") ? label : QStringLiteral("to ") + label;
}

void PromptTargetMenu::show(QWidget* context, const QRect& windowAnchor, PromptTarget current,
                            std::function<void(PromptTarget)> onChosen)
{
    // The check mark and the initial focus both use this normalized value, so they point at the
    // same entry.
    current = normalizedTarget(current);
    std::vector<AnchoredDropdownMenuEntry> entries;
    for (const PromptTarget target : kMenuTargets) {
        entries.push_back({static_cast<int>(target), menuItem(entryText(target), target == current),
                           QStringLiteral("copyTargetMenuItem-") + promptTargetName(target)});
    }
    AnchoredDropdownMenuOptions options;
    options.menuKey = QStringLiteral("copyTargetMenu");
    options.initialFocusedValue = static_cast<int>(current);
    AnchoredDropdownSurface* surface =
        AnchoredDropdownMenu::show(context, windowAnchor, QStringLiteral("Copy target menu"), entries, options);
    // The callback needs both a value, which a dismissed menu does not give, and a living context.
    // With the context as receiver, Qt also drops the connection when that widget is destroyed.
    QPointer<QWidget> guard(context);
    QObject::connect(surface, &AnchoredDropdownSurface::finished, context,
                     [guard, onChosen = std::move(onChosen)](const std::optional<QVariant>& value) {
                         if (value && guard) {
                             onChosen(normalizedTarget(value->toInt()));
                         }
                     });
}

} // namespace quillory
