#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quillory {

// A card of the account page: a tile with a symbol beside the title and, when given, the subtitle;
// the card's content follows below. The compact form (the side cards) is a smaller version.
class SyncAccountInfoCard : public QWidget {
    Q_OBJECT

public:
    SyncAccountInfoCard(const QString& key, bool compact, QWidget* parent = nullptr);

    void setHeading(const QString& title, const QString& subtitle, const QString& symbol);
    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }
    QLabel* symbol() const { return symbol_; }
    QVBoxLayout* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* heading_;
    QVBoxLayout* body_;
};

} // namespace quillory
