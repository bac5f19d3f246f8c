#pragma once

#include <QColor>
#include <QWidget>

namespace quillory {

// The 32 px gradient badge at the start of a drawer tile, with a white symbol.
class DrawerTileBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 32;

    DrawerTileBadge(const QString& symbol, const QColor& start, const QColor& end, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor start_;
    QColor end_;
};

} // namespace quillory
