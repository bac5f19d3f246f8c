#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillory {

// A centred card of limited width that stands for the whole list: a sign, a title, a message and
// an optional action ("Retry"). The message may come from a failure, so every text is plain.
class SyncConflictsMessageCard final : public QWidget {
    Q_OBJECT

public:
    enum class Sign { problem, done };

    SyncConflictsMessageCard(const QString& key, Sign sign, const QString& title, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    // Shows the action button with this label; its click is actionTriggered().
    void setAction(const QString& label);
    QPushButton* actionButton() const { return action_; }

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Sign sign_;
    QLabel* message_;
    QPushButton* action_;
};

} // namespace quillory
