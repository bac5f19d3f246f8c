#pragma once

#include <QWidget>

namespace quillory {

// A region whose text can be selected; a click anywhere outside it ends the selection and takes
// the focus away from it. Pop-ups opened from inside (the selection's context menu) count as inside.
class DismissibleSelectionArea final : public QWidget {
    Q_OBJECT

public:
    explicit DismissibleSelectionArea(QWidget* child, QWidget* parent = nullptr);
    ~DismissibleSelectionArea() override;

    QWidget* child() const { return child_; }
    // Ends every selection inside and gives up the focus.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool containsWidget(const QWidget* widget) const;
    void makeTextSelectable(QWidget* root);

    QWidget* child_;
    bool filtering_ = false;
};

} // namespace quillory
