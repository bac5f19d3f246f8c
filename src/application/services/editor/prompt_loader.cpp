/*
 * Gathers a prompt's latest version, tag names and attachment count from three repositories into
 * one LoadedPrompt around the row it is given.
 */
#include "application/services/editor/prompt_loader.h"

#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/tag_repository.h"

namespace quillory {

PromptLoader::PromptLoader(DialogVersionRepository& versions, TagRepository& tags, AttachmentRepository& attachments)
    : versions_(versions)
    , tags_(tags)
    , attachments_(attachments)
{
}

QCoro::Task<LoadedPrompt> PromptLoader::load(Dialog row) const
{
    // The three reads are issued together and taken in order.
    QCoro::Task<std::optional<DialogVersion>> versionRead = versions_.latestVersion(row.id);
    QCoro::Task<std::vector<Tag>> tagsRead = tags_.dialogTagsForDialog(row.id);
    QCoro::Task<qint64> countRead = attachments_.countForDialog(row.id);
    const std::optional<DialogVersion> latestVersion = co_await std::move(versionRead);
    const std::vector<Tag> dialogTags = co_await std::move(tagsRead);
    const qint64 attachmentCount = co_await std::move(countRead);

    LoadedPrompt loaded;
    // With a latest version "A" and a draft "AB" the baseline is "A", so the draft counts as
    // edited; without a version the draft is its own baseline.
    loaded.baselineText = latestVersion ? latestVersion->content : row.draftText;
    for (const Tag& tag : dialogTags) {
        loaded.tagNames << tag.name;
    }
    loaded.attachmentCount = attachmentCount;
    // Moved last, because the baseline above may still read the row's draft text.
    loaded.row = std::move(row);
    co_return loaded;
}

} // namespace quillory
