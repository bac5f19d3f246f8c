#pragma once

#include "application/notepad/notepad_document_metrics.h"

#include <QLineF>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <vector>

class QScrollBar;

namespace quillory {

class ComposerTextEditor;
class NotepadDocumentMetricsTracker;

// A miniature of the whole text right of the active prompt's editor: a short stroke per sampled
// line (at most 2 px per line, so a long text fills the height) under a rectangle that shows the
// part in view. Pressing outside the rectangle centres it on the press; dragging moves it from
// where it was grabbed; either scrolls the editor. It writes nothing but the editor's scroll.
// The strokes are drawn once per size and colour and kept; a change of the metrics redraws only
// the strokes that changed (an edit usually changes one line's), and a scroll repaints only where
// the rectangle was and is.
class NotepadTextMinimap final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumSamples = 720;
    static constexpr double kMaximumRowHeight = 2;

    NotepadTextMinimap(ComposerTextEditor& editor, NotepadDocumentMetricsTracker& metrics, QWidget* parent = nullptr);

    // ceil(2 × height), between 1 and 720.
    static int sampleCountForHeight(int height);
    const std::vector<NotepadMinimapSample>& samples() const { return samples_; }
    // The height the drawn document takes: 2 px per line at most, never more than the minimap.
    double documentExtent() const { return documentExtent_; }
    // The part of the text in view, in the minimap's coordinates.
    QRectF viewportRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void takeMetrics();
    void scrollTo(double y);
    // The samples' strokes for the current size and metrics (an empty line's is a null line).
    std::vector<QLineF> strokesForSamples() const;
    QColor strokeColor() const;
    void paintDocument();
    // Redraws, in the kept strokes, those that differ from `strokes`; answers the region changed.
    QRegion repaintChangedStrokes(const std::vector<QLineF>& strokes);
    void followScroll();

    QScrollBar& scrollBar_;
    NotepadDocumentMetricsTracker& metrics_;
    std::vector<NotepadMinimapSample> samples_;
    double documentExtent_ = 0;
    double grabOffset_ = 0;
    bool dragging_ = false;
    // The strokes as drawn into `document_`, in `documentColor_`; stale until drawn for this size.
    QPixmap document_;
    std::vector<QLineF> drawnStrokes_;
    QColor documentColor_;
    bool documentStale_ = true;
    // Where the rectangle was last asked to be painted.
    QRectF shownViewport_;
};

} // namespace quillory
