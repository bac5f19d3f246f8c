#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace quillory {

// Fact lines one under another. A line with ": " shows the part up to it as a small bold label
// and the rest as body text; every text is plain text (account and binding values come from the
// server or the library).
class SyncAccountFactLines final : public QWidget {
    Q_OBJECT

public:
    SyncAccountFactLines(const QString& key, QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

private:
    QVBoxLayout* column_;
    QStringList lines_;
};

} // namespace quillory
