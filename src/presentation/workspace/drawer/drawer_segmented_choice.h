#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;

namespace quillory {

// A compact single-choice row of segments without a check mark; choosing another segment emits
// chosen() with its value, and a choice that would leave nothing selected is ignored.
class DrawerSegmentedChoice final : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        int value;
        QString label;
    };

    // Each segment's button is keyed `key` + "-" + its label; `padding` is its side padding.
    DrawerSegmentedChoice(const QString& key, const std::vector<Segment>& segments, int current, int padding = 12,
                          QWidget* parent = nullptr);

    int current() const { return current_; }

signals:
    void chosen(int value);

private:
    int current_;
};

} // namespace quillory
