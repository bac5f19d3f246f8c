#pragma once

#include "application/services/prompt_copy/plain_text_clipboard.h"
#include "application/services/prompt_copy/prompt_clipboard_bundle_channel.h"

#include <QList>
#include <QStringList>

namespace quillory::testing {

// A bundle channel that records each bundle and answers as told: placed, not placed (no handler
// on this platform), or a failure of its own.
class RecordingPromptClipboardBundleChannel final : public PromptClipboardBundleChannel {
public:
    enum class Answer { placed, notPlaced, fail };

    QCoro::Task<Outcome> copyPromptBundle(PromptClipboardBundle bundle) override
    {
        bundles.append(bundle);
        if (answer == Answer::fail) {
            throw std::runtime_error("bundle channel failed");
        }
        co_return answer == Answer::placed ? Outcome::placed : Outcome::notPlaced;
    }

    Answer answer = Answer::placed;
    QList<PromptClipboardBundle> bundles;
};

// The plain-text clipboard of a test: every text set, in order.
class RecordingPlainTextClipboard final : public PlainTextClipboard {
public:
    void setText(const QString& text) override { texts.append(text); }

    QStringList texts;
};

} // namespace quillory::testing
