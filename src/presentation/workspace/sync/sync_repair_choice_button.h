#pragma once

#include <QAbstractButton>

namespace quillory {

// One choice of the library resolution dialog: a full-width button with its label in bold over a
// line that says what it does. The first choice is filled in the primary colour, the others are
// outlined. Its texts are painted in the theme of the moment, so a theme change reaches them.
class SyncRepairChoiceButton final : public QAbstractButton {
    Q_OBJECT

public:
    SyncRepairChoiceButton(const QString& key, const QString& label, const QString& description, bool primary,
                           QWidget* parent = nullptr);

    QString description() const { return description_; }
    bool isPrimary() const { return primary_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QFont descriptionFont() const;
    // The rectangles of the two texts inside a button of the given width.
    QRect labelRect(int width) const;
    QRect descriptionRect(int width) const;

    QString description_;
    bool primary_;
};

} // namespace quillory
