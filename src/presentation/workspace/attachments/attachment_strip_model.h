#pragma once

#include "domain/models/attachment_descriptor.h"
#include "domain/records/attachments_table.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"

#include <QObject>
#include <QString>

#include <vector>

namespace quillory {

// One tile of the strip: an attachment, or the tile that counts the attachments not shown.
struct AttachmentStripTile {
    enum class Kind { attachment, overflow };

    Kind kind = Kind::attachment;
    // For an attachment tile.
    QString attachmentId;
    AttachmentDescriptor descriptor;
    QString label;
    // Drawn as a thumbnail of the image (with the label while it loads or when it cannot).
    bool showsImage = false;
    // For the overflow tile: how many attachments it stands for.
    int hiddenCount = 0;

    bool operator==(const AttachmentStripTile&) const = default;
};

// The tiles of a prompt's attachment strip: the first four attachments, in the order given, and a
// tile counting the rest, or every attachment once the strip has been expanded.
class AttachmentStripModel final : public QObject {
    Q_OBJECT

public:
    static constexpr int kCollapsedTileCount = 4;

    explicit AttachmentStripModel(QObject* parent = nullptr);

    void setAttachments(std::vector<Attachment> attachments);
    void setShowAll(bool showAll);
    bool showsAll() const { return showAll_; }

    const std::vector<AttachmentStripTile>& tiles() const { return tiles_; }
    bool containsAttachment(const QString& attachmentId) const;

    static AttachmentDescriptor descriptorOf(const Attachment& attachment);
    // The tiles of `attachments`: every one when `showAll`, else the first four and the tile
    // counting the rest. Prompt cards painted without a model of their own take theirs here.
    static std::vector<AttachmentStripTile> tilesFor(const std::vector<Attachment>& attachments, bool showAll);
    // What a press on `target` of `tile` asks for.
    static AttachmentStripAction actionFor(const AttachmentStripTile& tile, AttachmentStripHit::Target target);

signals:
    void changed();

private:
    void rebuild();

    std::vector<Attachment> attachments_;
    bool showAll_ = false;
    std::vector<AttachmentStripTile> tiles_;
};

} // namespace quillory
