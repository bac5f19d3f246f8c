#pragma once

#include "presentation/shared/exact_extent_item_view.h"
#include "presentation/sync_alerts/sync_conflict_list_extents.h"
#include "presentation/workspace/timeline/dialog_card_text_selection.h"

#include <QVariantAnimation>

#include <optional>

namespace quillory {

class SyncConflictCardListModel;

// The sync alerts as painted cards in one scrolling list, newest first, nothing built per card. A
// card's buttons are hit-tested on its layout and pressed like buttons (their keys are
// "openSyncConflict-" and "acknowledgeSyncConflict-" with the alert's id); its texts are selected
// by dragging and copied with Ctrl+C, and any press clears the selection. A screen reader reads a
// card as its title, subtitle and facts, with the buttons as its pressable parts.
class SyncConflictListView final : public ExactExtentItemView {
    Q_OBJECT

public:
    static constexpr int kPadding = 16;
    using Button = SyncConflictCardLayout::Button;

    explicit SyncConflictListView(SyncConflictCardListModel& model, QWidget* parent = nullptr);

    const SyncConflictListExtents& extents() const { return extents_; }
    // A button by its key, in viewport coordinates; none when no card shows it.
    std::optional<QRect> buttonRect(const QString& key) const;
    // "syncConflictCard-" + the alert's id.
    static QString cardKey(const QString& conflictId);
    static QString buttonKey(Button button, const QString& conflictId);
    QString selectedText() const;

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int) const override { return false; }
    bool activateRow(int) override { return false; }
    std::vector<AccessibleRowPart> accessibleRowParts(int row) const override;

signals:
    void openRequested(const QString& conflictId);
    void acknowledgeRequested(const QString& conflictId);

protected:
    void rowsChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Hit {
        int row = -1;
        std::optional<Button> button;
    };
    Hit hitAt(const QPoint& point) const;
    void press(int row, Button button);
    void setHovered(Hit hit);
    void setSelection(const std::function<void(DialogCardTextSelection&)>& change);
    void followBusyCards();

    const SyncConflictCardListModel& model_;
    SyncConflictListExtents extents_;
    DialogCardTextSelection selection_;
    Hit hovered_;
    Hit pressed_;
    bool selecting_ = false;
    // Turns the spinners of busy buttons.
    QVariantAnimation spinner_;
};

} // namespace quillory
