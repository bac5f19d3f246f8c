#pragma once

#include <QLabel>

namespace quillory {

// One pill of the account page's hero card: a rounded chip with its symbol and label, on one line.
class SyncAccountHeroPill final : public QLabel {
    Q_OBJECT

public:
    // The state's pill is tinted with the accent; the others sit on the card's container colour.
    SyncAccountHeroPill(const QString& key, bool accent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool accent_;
};

} // namespace quillory
