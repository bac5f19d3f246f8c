#pragma once

#include <QWidget>

class QLabel;

namespace quillory {

// A drawer section's header: the title in small bold muted letters and a line that fades out to
// the right. An expandable header also shows a chevron and toggles on a click, Space or Enter; a
// screen reader reads it as a toggle button, checked and expanded while the section is open, that
// its press or toggle opens and closes.
class DrawerSectionSeparator final : public QWidget {
    Q_OBJECT

public:
    DrawerSectionSeparator(const QString& key, const QString& title, bool expandable = false,
                           QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    // Sets the shown state without announcing a toggle.
    void setExpanded(bool expanded);
    QString title() const;

signals:
    void toggled(bool expanded);
    // A screen reader's press or toggle of an expandable header.
    void activated();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTitleColor();
    void toggle();

    QLabel* title_;
    bool expandable_;
    bool expanded_ = false;
};

} // namespace quillory
