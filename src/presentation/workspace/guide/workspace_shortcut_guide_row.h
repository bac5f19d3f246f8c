#pragma once

#include "presentation/workspace/guide/workspace_shortcut_guide_section.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include <QWidget>

class QLabel;

namespace quillory {

// One guide item: its label on the left and its chords as keycaps at the top right, the chords
// separated by small dots and wrapping from the right when they need more than one line. A
// disabled item is drawn faded.
class WorkspaceShortcutGuideRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal disabledOpacity = 0.46;

    WorkspaceShortcutGuideRow(const WorkspaceShortcutGuideItem& item, const WorkspaceShortcutGuideStyle& style,
                              QWidget* parent = nullptr);

    QString label() const;
    bool isItemEnabled() const { return enabled_; }
    // The keycap texts of each chord, in order.
    std::vector<QStringList> chordTokens() const { return chords_; }

private:
    QLabel* label_;
    std::vector<QStringList> chords_;
    bool enabled_;
};

} // namespace quillory
