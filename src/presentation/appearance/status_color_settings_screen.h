#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace quillory {

class StatusColorEditorArea;
class StatusColorPicker;
class StatusColorSettingsController;

// The screen on which the user picks the accent colour of each prompt status. Every change shows
// at once everywhere (all status colours come from the one controller); picker gestures store the
// palette when they end, resets at once. Escape or the back button asks to close it.
class StatusColorSettingsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StatusColorSettingsScreen(StatusColorSettingsController& controller, QWidget* parent = nullptr);
    ~StatusColorSettingsScreen() override;

    QString selectedStatus() const { return selected_; }
    void selectStatus(const QString& status);
    StatusColorPicker& picker() const { return *picker_; }
    StatusColorEditorArea& editorArea() const { return *editorArea_; }

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyFonts();
    void applyTextColors();

    StatusColorSettingsController& controller_;
    QString selected_;
    QPushButton* resetAll_;
    StatusColorPicker* picker_;
    StatusColorEditorArea* editorArea_;
    QWidget* inspector_;
    // The painted parts that follow the palette and the selection.
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillory
