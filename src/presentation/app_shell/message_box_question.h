#pragma once

#include <QMessageBox>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QWidget;

namespace quillory {

// A warning box over the window with a few answers, asked without a nested event loop: the
// caller awaits the answer. Its text is plain text, and like every window shown over the main
// window it takes the current theme.
struct MessageBoxQuestion {
    struct Answer {
        QString label;
        QString objectName;
        QMessageBox::ButtonRole role = QMessageBox::ActionRole;
    };

    QString objectName;
    QString title;
    QString text;
    QString informativeText;
    std::vector<Answer> answers;
    // Indexes into answers: the one Enter picks and the one Escape picks.
    int defaultAnswer = 0;
    int escapeAnswer = 0;

    // The index of the answer clicked; none when the box went without one (its window closed).
    static QCoro::Task<std::optional<int>> ask(QWidget* parent, MessageBoxQuestion question);
};

} // namespace quillory
