#pragma once

#include <QFrame>

#include <optional>

class QLabel;

namespace quillory {

// The rounded box naming the library's account, masked; hidden (and of no size) when the binding
// holds no usable e-mail.
class LibraryAccessFacts final : public QFrame {
    Q_OBJECT

public:
    explicit LibraryAccessFacts(const std::optional<QString>& boundEmail, QWidget* parent = nullptr);

    // "Library account: jo***@e***.org", or none while hidden.
    std::optional<QString> text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_ = nullptr;
};

} // namespace quillory
