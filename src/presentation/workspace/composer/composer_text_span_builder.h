#pragma once

#include "presentation/workspace/composer/composer_tab_metrics.h"
#include "presentation/workspace/composer/composer_text_span.h"

#include <QTextCharFormat>

#include <optional>

namespace quillory {

class ComposerTextController;

// How the composer field draws the controller's text: in the field's style, with the
// find-in-view matches highlighted, the composing region underlined and tabs drawn to tab stops
// every four columns. The controller holds what is drawn; this holds only how.
class ComposerTextSpanBuilder {
public:
    // The text drawn in `style` at the view's `textScale`. The composing region is underlined
    // only when `withComposing` is true and the region fits the text.
    ComposerTextSpan build(const ComposerTextController& composer, const QTextCharFormat& style, bool withComposing,
                           double textScale = 1.0);

private:
    const ComposerTabMetrics& tabMetricsFor(const QTextCharFormat& style, double textScale);

    // The last style measured and its metrics: one space is laid out per style and scale.
    std::optional<ComposerTabMetricsCacheKey> tabMetricsKey_;
    ComposerTabMetrics tabMetrics_;
};

} // namespace quillory
