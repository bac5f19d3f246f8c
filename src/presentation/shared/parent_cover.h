#pragma once

#include <QObject>

class QWidget;

namespace quillory {

// Keeps a page over the whole of its parent: the page takes the parent's size now and after every
// resize, the way a pushed page covers the screen below it. Owned by the page.
class ParentCover final : public QObject {
    Q_OBJECT

public:
    // Does nothing for a page without a parent.
    explicit ParentCover(QWidget& page);

    // Whether a shown page covers `parent` now: what is under it takes no keys then.
    static bool isCovered(const QWidget& parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& page_;
};

} // namespace quillory
