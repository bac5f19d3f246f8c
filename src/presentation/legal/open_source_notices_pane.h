#pragma once

#include "presentation/legal/open_source_notice.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace quillory {

// The licences of the components compiled into the program: the packages in a narrow list on the
// left, the chosen package's licence texts on the right. The texts are formatted once.
class OpenSourceNoticesPane final : public QWidget {
    Q_OBJECT

public:
    explicit OpenSourceNoticesPane(std::vector<OpenSourceNotice> notices, QWidget* parent = nullptr);

    void selectPackage(int index);

private:
    std::vector<OpenSourceNotice> notices_;
    std::vector<QString> texts_;
    QListWidget* packages_;
    QLabel* name_;
    QLabel* count_;
    QPlainTextEdit* detail_;
};

} // namespace quillory
