#pragma once

#include <QPushButton>

namespace quillory {

class CircularProgressIndicator;

// A button of the account page in one of three looks (filled, outlined, text) in the theme's
// colours; while busy a small spinner stands at its start. Disabling is the owner's call.
class SyncAccountButton final : public QPushButton {
    Q_OBJECT

public:
    enum class Look { filled, outlined, text, danger };

    SyncAccountButton(const QString& key, const QString& text, Look look, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();

    Look look_;
    CircularProgressIndicator* spinner_;
    bool busy_ = false;
};

} // namespace quillory
