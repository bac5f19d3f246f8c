#pragma once

#include <QApplication>

namespace quillory {

class AppLogger;

// The program's QApplication: an exception that escapes an event handler is logged as an
// unhandled platform error and counts as handled, instead of ending the program.
class QuilloryApplication final : public QApplication {
    Q_OBJECT

public:
    QuilloryApplication(int& argc, char** argv, AppLogger& logger);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    AppLogger& logger_;
};

} // namespace quillory
