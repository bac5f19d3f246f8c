/*
 * Turns a list of labelled values into a row of buttons of which at most one is checked. An
 * exclusive button group carries each value as its button's id, so a click arrives as a value and
 * is passed on through chosen().
 */
#include "presentation/workspace/drawer/drawer_segmented_choice.h"

#include "presentation/widgets/segment_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>

namespace quillory {

DrawerSegmentedChoice::DrawerSegmentedChoice(const QString& key, const std::vector<Segment>& segments, int current,
                                             int padding, QWidget* parent)
    : QWidget(parent)
    , current_(current)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const std::size_t count = segments.size();
    for (std::size_t index = 0; index < count; ++index) {
        const Segment& segment = segments[index];
        const auto position = count == 1           ? SegmentButton::Position::only
                              : index == 0         ? SegmentButton::Position::first
                              : index + 1 == count ? SegmentButton::Position::last
                                                   : SegmentButton::Position::middle;
        auto* button = new SegmentButton(segment.label, position, padding, this);
        button->setObjectName(key + QLatin1Char('-') + segment.label);
        button->setChecked(segment.value == current);
        // The value is the group's id for the button, so values must differ; Qt replaces an id of
        // -1 by one of its own.
        group->addButton(button, segment.value);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int value) {
        // The group reports a click on the checked segment too; only a change is passed on.
        if (value == current_) {
            return;
        }
        current_ = value;
        emit chosen(value);
    });
}

} // namespace quillory
