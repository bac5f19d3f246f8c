#pragma once

#include <QWidget>

namespace quillory {

class PendingSyncCount;

// The pill beside "Sync now" with the number of local changes waiting to be pushed: on the
// primary colour while there are any, muted on the highest surface while there are none (it shows
// "0" then too).
class PendingSyncCountBadge final : public QWidget {
    Q_OBJECT

public:
    explicit PendingSyncCountBadge(const PendingSyncCount& count, QWidget* parent = nullptr);

    QString text() const;
    // Whether it shows the primary colour (a change is waiting).
    bool isHighlighted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    const PendingSyncCount& count_;
};

} // namespace quillory
