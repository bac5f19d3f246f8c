#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <functional>

class QLabel;

namespace quillory {

// Asks before something is deleted: the message, then "Cancel" and a "Delete" filled in the
// scheme's error colour. Only Delete accepts; Cancel, Escape or closing the window refuse.
class DeleteConfirmationDialog final : public AppDialog {
    Q_OBJECT

public:
    // The rich-text message for a dark (true) or light theme, asked again when the theme changes.
    using Message = std::function<QString(bool darkTheme)>;

    // `message` is rich text built with `messageWithName` or escaped plain text.
    DeleteConfirmationDialog(const QString& title, const QString& message, QWidget* parent = nullptr);
    DeleteConfirmationDialog(const QString& title, Message message, QWidget* parent = nullptr);

    // "<before><name in bold amber><after>": the name of what is about to go stands out, in
    // #FFC857 on dark themes and #9D5D00 on light ones (deep enough for 4.5:1 on every light
    // theme's window). Every part is taken as plain text.
    static QString messageWithName(const QString& before, const QString& name, const QString& after, bool darkTheme);
    static QString taskMessage(const QString& title, bool darkTheme);
    static QString projectMessage(const QString& name, bool darkTheme);

    QPushButton* deleteButton() const { return delete_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    Message message_;
    QLabel* text_;
    QPushButton* delete_;
};

} // namespace quillory
