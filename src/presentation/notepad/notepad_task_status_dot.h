#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace quillory {

// A task's status mark: a dot in the status colour; an EXECUTING task with open prompts carries
// a small OPEN dot at its centre.
class NotepadTaskStatusDot final : public QWidget {
public:
    NotepadTaskStatusDot(QString status, int openDialogCount, int diameter = 8, QWidget* parent = nullptr);

    // Paints the mark into `bounds` (a square); painted list rows draw it this way too.
    static void paint(QPainter& painter, const QRectF& bounds, const QString& status, qint64 openDialogCount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString status_;
    int openDialogCount_;
    int diameter_;
};

} // namespace quillory
