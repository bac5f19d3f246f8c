#pragma once

#include <QRegion>
#include <QStaticText>
#include <QWidget>

#include <unordered_map>
#include <vector>

namespace quillory {

struct AppThemeData;
class ComposerTextEditor;
class ComposerTextEditorViewController;
class NotepadDocumentMetricsTracker;

// The line numbers left of the active prompt's editor: one number per logical line, at the first
// row of a line that wraps, and a band behind the caret's line. It only reads: the editor's
// layout through its view controller (the lines in view and their first rows) and the caret. The
// numbers are placed again after the event loop's turn whenever the editor scrolls or repaints,
// or the metrics or the caret change, so they trail a scroll by at most one frame; only the lines
// whose number, row or band changed are repainted, and each number is kept laid out.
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

        bool operator==(const Mark&) const = default;
    };

    NotepadLineNumberGutter(ComposerTextEditor& editor, ComposerTextEditorViewController& view,
                            NotepadDocumentMetricsTracker& metrics, QWidget* parent = nullptr);

    const std::vector<Mark>& marks() const { return marks_; }
    // Rows within 0.25 px of each other count as the same, so layout noise repaints nothing.
    // The numbers' colour on `backdrop`: quiet, yet at least 3:1 against it.
    static QColor numberColor(const AppThemeData& theme, const QColor& backdrop);
    static bool marksEqual(const std::vector<Mark>& left, const std::vector<Mark>& right);
    // Where the gutter must be painted again when `before` becomes `after`: the areas of the
    // marks that differ, as they were and as they are.
    static QRegion changedArea(const std::vector<Mark>& before, const std::vector<Mark>& after, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleGeometryUpdate();
    void updateGeometry();
    const QStaticText& numberText(int lineNumber);

    ComposerTextEditorViewController& view_;
    NotepadDocumentMetricsTracker& metrics_;
    std::vector<Mark> marks_;
    std::unordered_map<int, QStaticText> numberTexts_;
    bool geometryUpdateScheduled_ = false;
};

} // namespace quillory
