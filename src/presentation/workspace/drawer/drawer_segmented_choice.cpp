#include "presentation/workspace/drawer/drawer_segmented_choice.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace quillory {

DrawerSegmentedChoice::DrawerSegmentedChoice(const QString& key, const std::vector<Segment>& segments, int current,
                                             int padding, QWidget* parent)
    : QWidget(parent)
    , current_(current)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const QString style =
        QStringLiteral("QPushButton { border: 1px solid %1; padding: 5px %2px; background: transparent; color: %3; }"
                       "QPushButton:checked { background: %4; color: %5; }")
            .arg(theme.scheme.outline.name())
            .arg(padding)
            .arg(theme.scheme.onSurface.name(), theme.scheme.secondaryContainer.name(), theme.scheme.onSurface.name());
    for (const Segment& segment : segments) {
        auto* button = new QPushButton(segment.label, this);
        button->setObjectName(key + QLatin1Char('-') + segment.label);
        button->setCheckable(true);
        button->setChecked(segment.value == current);
        button->setFont(AppTypography::font(AppTextStyle::labelMedium, font()));
        button->setStyleSheet(style);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, segment.value);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int value) {
        if (value == current_) {
            return;
        }
        current_ = value;
        emit chosen(value);
    });
}

} // namespace quillory
