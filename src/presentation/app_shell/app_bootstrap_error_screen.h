#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace quillory {

// Shown when the local storage cannot be opened: an error icon, the sentence "Quillory could not
// open its local storage." and, when there is one, the error's text. It has no button; it stays
// until the program is restarted. Named "appBootstrapErrorScreen".
class AppBootstrapErrorScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Quillory could not open its local storage.");

    explicit AppBootstrapErrorScreen(const std::optional<QString>& errorText, QWidget* parent = nullptr);

    QString titleText() const;
    // The error's text, or none.
    std::optional<QString> errorText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QWidget* icon_;
    QLabel* title_;
    QLabel* error_ = nullptr;
};

} // namespace quillory
