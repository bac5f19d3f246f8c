#pragma once

#include "core/utils/text_match_highlight.h"

#include <QLabel>

#include <vector>

namespace quillory {

// A one-line plain-text label that draws search matches behind its text and cuts a long text
// with "...". It stays a QLabel, so its text, font and palette are set as on any label.
class HighlightedTitleLabel final : public QLabel {
    Q_OBJECT

public:
    explicit HighlightedTitleLabel(QWidget* parent = nullptr);

    void setHighlights(std::vector<TextMatchHighlight> highlights);
    const std::vector<TextMatchHighlight>& highlights() const { return highlights_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TextMatchHighlight> highlights_;
};

} // namespace quillory
