#pragma once

#include <QMainWindow>

namespace quillory {

// The program's one window. Until the application shell arrives it shows a placeholder body.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace quillory
