/*
 * Runs one copy from snapshot to clipboard: picks the target's copy, awaits its plan, then places
 * the plan through the bundle channel or as plain text. Codex Web branches off to its own two-step
 * path, whose position is kept per prompt in the cycle. The cycle moves forward only after a step
 * has succeeded, so a failed step is repeated on the next press. The coroutines use members after
 * they resume, so the service must outlive the tasks it returns.
 */
#include "application/services/prompt_copy/prompt_clipboard_service.h"

#include "application/services/prompt_copy/codex_web_clipboard_copy.h"
#include "application/services/prompt_copy/plain_text_clipboard.h"
#include "application/services/prompt_copy/prompt_clipboard_bundle_channel.h"
#include "application/services/prompt_copy/terminal_prompt_clipboard_copy.h"
#include "application/services/prompt_copy/text_only_prompt_clipboard_copy.h"
#include "core/quillory_error.h"

namespace quillory {

std::vector<std::unique_ptr<PromptClipboardCopy>>
buildDefaultPromptClipboardCopies(std::shared_ptr<const PromptAttachmentFiles> files)
{
    std::vector<std::unique_ptr<PromptClipboardCopy>> copies;
    // The flag says whether the text also lists the attachments' file paths; it is off for Codex
    // CLI and on for Claude Code CLI.
    copies.push_back(std::make_unique<TerminalPromptClipboardCopy>(PromptTarget::codexCli, false, files));
    copies.push_back(std::make_unique<CodexWebClipboardCopy>(files));
    copies.push_back(std::make_unique<TextOnlyPromptClipboardCopy>(PromptTarget::chatGptWeb));
    copies.push_back(std::make_unique<TerminalPromptClipboardCopy>(PromptTarget::claudeCodeCli, true, files));
    copies.push_back(std::make_unique<TextOnlyPromptClipboardCopy>(PromptTarget::claudeCodeWeb));
    copies.push_back(std::make_unique<TextOnlyPromptClipboardCopy>(PromptTarget::claudeWeb));
    return copies;
}

PromptClipboardService::PromptClipboardService(std::vector<std::unique_ptr<PromptClipboardCopy>> copies,
                                               PromptClipboardBundleChannel& channel, PlainTextClipboard& clipboard)
    : channel_(channel)
    , clipboard_(clipboard)
{
    for (std::unique_ptr<PromptClipboardCopy>& copy : copies) {
        // Read before the move, which leaves `copy` null.
        const PromptTarget target = copy->target();
        catalog_[target] = std::move(copy);
    }
    // copyFor falls back to this entry with at(), so checking once here keeps that lookup from
    // throwing later.
    if (!catalog_.contains(PromptTarget::codexCli)) {
        throw ArgumentError(QStringLiteral("The prompt copies must include Codex CLI."));
    }
}

PromptClipboardService::~PromptClipboardService() = default;

const PromptClipboardCopy& PromptClipboardService::copyFor(PromptTarget target) const
{
    const auto found = catalog_.find(normalizedTarget(target));
    return found != catalog_.end() ? *found->second : *catalog_.at(PromptTarget::codexCli);
}

QCoro::Task<PromptClipboardCopyResult> PromptClipboardService::copySavedDialog(SavedDialogSnapshot snapshot,
                                                                               bool resetCopyCycle, PromptTarget target)
{
    // Normalized first so that the Codex Web test below and the target in the bundle agree with
    // the copy that copyFor picks.
    target = normalizedTarget(target);
    const PromptClipboardCopy& copy = copyFor(target);
    QCoro::Task<PromptClipboardCopyPlan> building = copy.buildPlan(snapshot);
    // The plan is finished before the clipboard or the cycle is touched, so an unreadable file
    // leaves both as they were.
    const PromptClipboardCopyPlan plan = co_await std::move(building);
    if (target == PromptTarget::codexWeb) {
        QCoro::Task<PromptClipboardCopyResult> web = copyCodexWeb(std::move(snapshot), plan, resetCopyCycle);
        co_return co_await std::move(web);
    }
    // Copying to any other target starts this prompt's Codex Web cycle over.
    cycle_.clear(snapshot);
    if (plan.hasExternalAttachments()) {
        QCoro::Task<PromptClipboardBundleChannel::Outcome> placing =
            channel_.copyPromptBundle({plan.textForClipboard(true), plan.imagePaths, plan.filePaths, target});
        if (co_await std::move(placing) == PromptClipboardBundleChannel::Outcome::placed) {
            co_return resultFor(plan, true);
        }
        // The prepared text claims the items are in the paste, so a refused bundle needs the
        // fallback wording.
        clipboard_.setText(plan.fallbackText);
        co_return resultFor(plan, false);
    }
    clipboard_.setText(plan.textForClipboard(false));
    // False is right without items as well: resultFor reports them as copied when the plan has
    // none.
    co_return resultFor(plan, false);
}

QCoro::Task<PromptClipboardCopyResult>
PromptClipboardService::copyCodexWeb(SavedDialogSnapshot snapshot, PromptClipboardCopyPlan plan, bool resetCopyCycle)
{
    // With nothing to paste separately there is no second step, so any cycle left from an earlier
    // press is dropped.
    if (plan.externalAttachmentCount() < 1) {
        cycle_.clear(snapshot);
        clipboard_.setText(plan.text);
        co_return resultFor(plan, false);
    }
    if (cycle_.segmentFor(snapshot, resetCopyCycle) == WebPromptClipboardCycle::Segment::text) {
        clipboard_.setText(snapshot.text);
        // Recorded after setText, so if that throws the next press offers the text again.
        cycle_.recordTextCopied(snapshot);
        co_return resultFor(plan, false, true);
    }
    QCoro::Task<PromptClipboardBundleChannel::Outcome> placing =
        channel_.copyPromptBundle({QString(), plan.imagePaths, plan.filePaths, PromptTarget::codexWeb});
    if (co_await std::move(placing) == PromptClipboardBundleChannel::Outcome::placed) {
        cycle_.recordAttachmentsCopied(snapshot);
        co_return resultFor(plan, true);
    }
    // The clipboard keeps the text, and the next press tries the attachments again.
    co_return resultFor(plan, false);
}

// Example: three attachments, one inlined and two external. A placed bundle gives 1 + 2 >= 3, so
// all were copied; a refused one gives 1 >= 3, so they were not.
PromptClipboardCopyResult PromptClipboardService::resultFor(const PromptClipboardCopyPlan& plan, bool bundleCopied,
                                                            bool awaitingMoreCopySteps)
{
    return {
        .copiedAllAttachments = plan.copiedAllAttachments(bundleCopied),
        .hadExternalAttachments = plan.externalAttachmentCount() > 0,
        .externalAttachmentsCopied = bundleCopied || !plan.hasExternalAttachments(),
        .awaitingMoreCopySteps = awaitingMoreCopySteps,
    };
}

} // namespace quillory
