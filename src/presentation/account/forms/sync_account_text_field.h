#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace quillory {

// One field of the account forms: its label above, a single-line input, and the error under it
// while the form shows errors. Code fields keep at most six digits and drop anything else typed or
// pasted; password fields show a bullet per character. Enter in the input is left to the form.
class SyncAccountTextField final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { plain, email, password, code };

    // `key` names the input (its objectName); the label is its accessible name.
    SyncAccountTextField(const QString& key, const QString& label, Kind kind, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QString text() const;
    void setText(const QString& text);
    void clear();
    void setError(const std::optional<QString>& error);
    QString errorText() const;

signals:
    // The user changed the text (typing, pasting, or through the accessibility interface); the
    // host's own setText() and clear() are not told.
    void edited();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* label_;
    QLineEdit* input_;
    QLabel* error_;
    bool hostSetsText_ = false;
};

} // namespace quillory
