#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace quillory {

// Where a file drag over the pane would land.
enum class AttachmentDropSurface { composer, selectedDialog };

// Lets files dragged from the desktop be dropped on a host widget (the pane). The host decides
// from the pointer's global position which surface a drop would reach; a position on no surface
// takes nothing, so a drop there does nothing. Installed as an event filter on the host; the host
// accepts drops from then on.
//
// Hook-up (the pane): resolveSurface answers selectedDialog inside the open prompt's card, else
// composer inside the composer panel, else none; onHoveredSurfaceChanged stores the surface for
// the card's and the composer's drop highlight; onDropPaths calls
// AttachmentImportFlow::importDroppedPaths.
class AttachmentDropTarget final : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<std::optional<AttachmentDropSurface>(const QPoint& globalPosition)> resolveSurface;
        std::function<void(std::optional<AttachmentDropSurface>)> onHoveredSurfaceChanged;
        std::function<void(const QStringList& paths, AttachmentDropSurface surface)> onDropPaths;
    };

    AttachmentDropTarget(QWidget* host, Callbacks callbacks);

    // A child that takes drops of its own (the composer's text editor would insert the dropped
    // file names as text): its file drags are routed here too.
    void watchChild(QWidget* child);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    std::optional<AttachmentDropSurface> hoveredSurface() const { return hoveredSurface_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHoveredSurface(std::optional<AttachmentDropSurface> surface);

    QWidget* host_;
    QSet<QObject*> watchedChildren_;
    Callbacks callbacks_;
    bool enabled_ = true;
    std::optional<AttachmentDropSurface> hoveredSurface_;
};

} // namespace quillory
