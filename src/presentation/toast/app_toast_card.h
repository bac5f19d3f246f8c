#pragma once

#include "presentation/toast/app_toast_entry.h"

#include <QWidget>

namespace quillory {

class LineLimitedLabel;

// The toast's panel: the tone's icon and the message (at most four lines), on the theme's
// notification colours. Named "appToast"; a screen reader hears its message as an alert.
class AppToastCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxLines = 4;

    explicit AppToastCard(const AppToastEntry& entry, QWidget* parent = nullptr);

    const AppToastEntry& entry() const { return entry_; }
    const LineLimitedLabel& messageLabel() const { return *message_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();

    AppToastEntry entry_;
    LineLimitedLabel* message_;
};

} // namespace quillory
