#pragma once

#include <QWidget>

namespace quillory {

// What the app directories section shows instead of its list: loading, a failure or an empty
// answer. A busy card turns a spinner where the others show their symbol.
class DrawerAppDirectoriesStatusCard final : public QWidget {
    Q_OBJECT

public:
    DrawerAppDirectoriesStatusCard(const QString& key, const QString& title, const QString& message,
                                   const QString& symbol, bool busy, QWidget* parent);

    QString title() const;
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillory
