/*
 * Turns a list of attachments into the tiles to draw and maps a press on a tile to an action. Both
 * setters lead to rebuild(), which derives the tiles again and sends changed() when the result
 * differs from the tiles held. The static functions do the derivation without an instance.
 */
#include "presentation/workspace/attachments/attachment_strip_model.h"

#include "application/services/attachments/attachment_open_resolver.h"
#include "presentation/workspace/attachments/attachment_extension_label.h"

#include <algorithm>

namespace quillory {

AttachmentStripModel::AttachmentStripModel(QObject* parent)
    : QObject(parent)
{
}

// The full list is replaced even when the tiles come out equal, so containsAttachment() can change
// its answer without a changed() signal.
void AttachmentStripModel::setAttachments(std::vector<Attachment> attachments)
{
    attachments_ = std::move(attachments);
    rebuild();
}

void AttachmentStripModel::setShowAll(bool showAll)
{
    if (showAll_ == showAll) {
        return;
    }
    showAll_ = showAll;
    rebuild();
}

// Searches the full list, so attachments hidden behind the overflow tile are found too.
bool AttachmentStripModel::containsAttachment(const QString& attachmentId) const
{
    return std::any_of(attachments_.begin(), attachments_.end(),
                       [&attachmentId](const Attachment& attachment) { return attachment.id == attachmentId; });
}

AttachmentDescriptor AttachmentStripModel::descriptorOf(const Attachment& attachment)
{
    return AttachmentDescriptor{.fileName = attachment.originalFilename,
                                .storagePath = attachment.storagePath,
                                .mimeType = attachment.mimeType};
}

std::vector<AttachmentStripTile> AttachmentStripModel::tilesFor(const std::vector<Attachment>& attachments,
                                                                bool showAll)
{
    std::vector<AttachmentStripTile> tiles;
    // The template argument is spelled out because the list size and the int constant have
    // different types.
    const std::size_t shown =
        showAll ? attachments.size() : std::min<std::size_t>(attachments.size(), kCollapsedTileCount);
    for (std::size_t i = 0; i < shown; ++i) {
        const Attachment& attachment = attachments[i];
        AttachmentStripTile tile;
        tile.attachmentId = attachment.id;
        tile.descriptor = descriptorOf(attachment);
        tile.label = attachmentExtensionLabel(attachment.originalFilename);
        // The resolver works from the descriptor, which must therefore be filled in first.
        tile.showsImage = AttachmentOpenResolver::resolve(tile.descriptor).previewType == AttachmentPreviewType::image;
        tiles.push_back(std::move(tile));
    }
    // Four attachments give four tiles and no counter; six give four tiles and one with
    // hiddenCount 2.
    if (const int hidden = int(attachments.size() - shown); hidden > 0) {
        tiles.push_back(AttachmentStripTile{.kind = AttachmentStripTile::Kind::overflow, .hiddenCount = hidden});
    }
    return tiles;
}

AttachmentStripAction AttachmentStripModel::actionFor(const AttachmentStripTile& tile,
                                                      AttachmentStripHit::Target target)
{
    // Tested before the target, so a press anywhere on the overflow tile expands, even where a
    // button would lie. That tile has no attachment id to act on.
    if (tile.kind == AttachmentStripTile::Kind::overflow) {
        return AttachmentStripAction::expand;
    }
    switch (target) {
    case AttachmentStripHit::Target::removeButton:
        return AttachmentStripAction::remove;
    case AttachmentStripHit::Target::downloadButton:
        return AttachmentStripAction::download;
    case AttachmentStripHit::Target::tile:
        break;
    }
    return AttachmentStripAction::open;
}

void AttachmentStripModel::rebuild()
{
    std::vector<AttachmentStripTile> tiles = tilesFor(attachments_, showAll_);
    if (tiles == tiles_) {
        return;
    }
    // Replaced before the signal, so slots that call tiles() get the new ones.
    tiles_ = std::move(tiles);
    emit changed();
}

} // namespace quillory
