#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace quillory {

// The full-width strip above the workspace that names a newer version, with "Remind me later"
// and "Open download page". From 720 px inside its side padding the message and the buttons
// share one row; narrower, the buttons go below the message.
class UpdateNotificationBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideLayoutMinWidth = 720;
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 8;

    explicit UpdateNotificationBanner(QWidget* parent = nullptr);

    void setLatestVersion(const QString& latestVersion);
    // While a download page is being opened the button is disabled.
    void setOpening(bool opening);

    bool isWideLayout() const { return wide_; }
    QString message() const;

signals:
    void remindLaterClicked();
    void openDownloadClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(bool wide);

    QWidget* messagePart_;
    QLabel* message_;
    QWidget* buttonPart_;
    QPushButton* openButton_;
    QBoxLayout* layout_;
    bool wide_ = false;
};

} // namespace quillory
