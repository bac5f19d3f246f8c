#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QWidget;

namespace quillory {

// A style sheet that follows the widget's theme. Qt resolves palette(role) references against the
// application's palette, which keeps the platform's own look, not the window's theme, and gives a
// widget with a style sheet that palette too; this writes each reference as the colour of that role
// in the palette of the widget's parent, gives the widget that palette, and does both again
// whenever the parent's palette changes (a new theme).
class PaletteStyleSheet final : public QObject {
    Q_OBJECT

public:
    // Gives `widget` the sheet and keeps it current; a later call replaces the sheet.
    static void apply(QWidget* widget, const QString& sheet);
    // The sheet with every palette(role) written as the palette's colour of that role; an unknown
    // role is left as it is.
    static QString expanded(const QString& sheet, const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaletteStyleSheet(QWidget* widget, QString sheet);
    void watchParent();
    void write();

    QWidget* widget_;
    QPointer<QWidget> parent_;
    QString sheet_;
};

} // namespace quillory
