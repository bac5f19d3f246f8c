#pragma once

#include "presentation/toast/app_toast_tone.h"

#include <QWidget>

namespace quillory {

// The tone's outlined symbol, drawn in the widget's foreground colour: an "i" in a circle for info,
// a check in a circle for success, an exclamation mark in a circle for error.
class AppToastIcon final : public QWidget {
    Q_OBJECT

public:
    explicit AppToastIcon(AppToastTone tone, QWidget* parent = nullptr);

    AppToastTone tone() const { return tone_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppToastTone tone_;
};

} // namespace quillory
