#pragma once

#include <QPushButton>

namespace quillory {

// The small "Notepad" tab hanging from the top edge of the workspace, centred, by which the user
// enters notepad mode. It keeps its place when its parent is resized.
class NotepadModeEntryButton final : public QPushButton {
    Q_OBJECT

public:
    explicit NotepadModeEntryButton(QWidget* parent);

    // Centres the button on its parent's top edge.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillory
