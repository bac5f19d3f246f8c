#pragma once

#include <QWidget>

#include <vector>

namespace quillory {

struct AppThemeData;
class ComposerTextEditor;
class ComposerTextEditorViewController;
class NotepadDocumentMetricsTracker;

// The line numbers left of the active prompt's editor: one number per logical line, at the first
// row of a line that wraps, and a band behind the caret's line. It only reads: the editor's
// layout through its view controller, the metrics and the caret. The numbers are placed again
// after the event loop's turn whenever the editor scrolls or repaints, or the metrics or the caret
// change, so they trail a scroll by at most one frame.
class NotepadLineNumberGutter final : public QWidget {
    Q_OBJECT

public:
    // One visible number.
    struct Mark {
        int lineNumber = 0;
        // The top of the line's first row in the gutter's coordinates, and that row's height.
        double rowTop = 0;
        double rowHeight = 0;
        bool isCurrent = false;
    };

    NotepadLineNumberGutter(ComposerTextEditor& editor, ComposerTextEditorViewController& view,
                            NotepadDocumentMetricsTracker& metrics, QWidget* parent = nullptr);

    const std::vector<Mark>& marks() const { return marks_; }
    // Rows within 0.25 px of each other count as the same, so layout noise repaints nothing.
    // The numbers' colour on `backdrop`: quiet, yet at least 3:1 against it.
    static QColor numberColor(const AppThemeData& theme, const QColor& backdrop);
    static bool marksEqual(const std::vector<Mark>& left, const std::vector<Mark>& right);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleGeometryUpdate();
    void updateGeometry();

    ComposerTextEditorViewController& view_;
    NotepadDocumentMetricsTracker& metrics_;
    std::vector<Mark> marks_;
    bool geometryUpdateScheduled_ = false;
};

} // namespace quillory
