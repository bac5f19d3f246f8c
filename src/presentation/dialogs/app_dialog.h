#pragma once

#include "application/services/theme/app_color_scheme.h"
#include "presentation/dialogs/closed_result.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <functional>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillory {

// The program's modal dialog: a title, the content, and a row of actions at the bottom right
// (plain buttons, then one filled button). It is opened with open(), deletes itself once closed,
// and a caller awaits `closed(dialog)` instead of running a nested event loop. Escape and a press
// of the window's close button reject it. Dialogs that save through an asynchronous call run it
// with `submit`, which ignores a second submission while one runs and keeps the dialog open with
// an error toast when it fails.
class AppDialog : public QDialog {
    Q_OBJECT

public:
    // Which Enter keys submit, besides the buttons: any Enter whatever modifiers are held, only
    // with Control or Meta held, or none.
    enum class SubmitKeys { anyEnter, controlEnter, none };

    explicit AppDialog(const QString& title, QWidget* parent = nullptr);

    // Resumes with the dialog's result code, or none when it went without finishing.
    static ClosedResult<int> closed(QDialog* dialog);

    QVBoxLayout* contentLayout() const { return content_; }
    QLabel* titleLabel() const { return title_; }
    bool isSubmitting() const { return submitting_; }

    // The fill of a filled button: the primary or, for a destructive one, the error colour, deepened
    // where its label needs it for 4.5:1.
    static QColor filledButtonFill(const AppColorScheme& scheme, bool destructive);

    QPushButton* addPlainButton(const QString& text, const QString& key);
    QPushButton* addFilledButton(const QString& text, const QString& key, bool destructive = false);
    void setSubmitKeys(SubmitKeys keys) { submitKeys_ = keys; }

signals:
    // An Enter key chosen by setSubmitKeys was pressed anywhere in the dialog.
    void submitRequested();

protected:
    // Runs the save; on success the dialog accepts (if it is still there), on failure it stays
    // open, ready for another try, and the toast reads `errorLeadIn` followed by the error text.
    QCoro::Task<> submit(std::function<QCoro::Task<>()> save, QString errorLeadIn);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A theme chosen while the dialog is open repaints its filled buttons.
    void changeEvent(QEvent* event) override;

private:
    bool isSubmitKey(const QKeyEvent* event) const;
    void styleFilledButton(QPushButton* button);

    QLabel* title_;
    QVBoxLayout* content_;
    QHBoxLayout* actions_;
    QList<QPushButton*> filledButtons_;
    SubmitKeys submitKeys_ = SubmitKeys::none;
    bool submitting_ = false;
};

} // namespace quillory
