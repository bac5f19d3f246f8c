#pragma once

#include "application/workspace/task_actions/required_text_rule.h"

#include <QObject>

class QLabel;
class QLineEdit;

namespace quillory {

// A required name field and the error line under it. The error appears once the user has tried
// to submit a blank name and from then on follows the text: gone as soon as it holds a visible
// character, back when it is blank again.
class NameFieldError final : public QObject {
    Q_OBJECT

public:
    NameFieldError(QLineEdit* field, QLabel* label, QString message);

    bool isShowingError() const { return showError_; }
    // After a blank submission: the error shows and the field takes the focus.
    void showError();
    // Another value was chosen for the field: the error goes until the next blank submission.
    void reset();

private:
    void sync();

    QLineEdit* field_;
    QLabel* label_;
    RequiredTextRule rule_;
    bool showError_ = false;
};

} // namespace quillory
