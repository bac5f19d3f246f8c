#pragma once

#include <QObject>

#include <optional>

class QScrollBar;
class QVariantAnimation;

namespace quillory {

// Moves a scroll bar to a value over a short ease-out (cubic) run, as notepad's task bars scroll:
// a new target restarts the run from wherever the bar is.
class NotepadScrollBarAnimation final : public QObject {
    Q_OBJECT

public:
    // Bringing a tab or row into view.
    static constexpr int kRevealMs = 180;

    explicit NotepadScrollBarAnimation(QScrollBar& bar, QObject* parent = nullptr);

    // `target` is clamped to the bar's range.
    void animateTo(int target, int durationMs);
    void jumpTo(int target);
    bool isRunning() const;
    // Where the running animation heads, if one runs.
    std::optional<int> target() const;

signals:
    // The run reached its target (not when it was replaced or stopped).
    void finished(int target);

private:
    QScrollBar& bar_;
    QVariantAnimation* animation_;
};

} // namespace quillory
