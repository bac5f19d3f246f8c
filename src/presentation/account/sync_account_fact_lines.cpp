/*
 * Turns a list of strings into a column of rows and keeps the list, so that setting an equal one
 * again leaves the rows as they are. A changed list is not patched row by row: the old rows go and
 * new ones are built from it.
 */
#include "presentation/account/sync_account_fact_lines.h"

#include "presentation/appearance/app_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory {

SyncAccountFactLines::SyncAccountFactLines(const QString& key, QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    setObjectName(key);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
}

void SyncAccountFactLines::setLines(const QStringList& lines)
{
    if (lines == lines_) {
        return;
    }
    lines_ = lines;
    // The layout item does not own its widget, so each needs its own deletion; the row takes its
    // labels with it once control is back in the event loop.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString& line : lines_) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Only the first ": " splits: in "Name: A: B" it is found at 4, which gives the label
        // "Name: " and the value "A: B". Without one the index is -1 and the whole line becomes
        // the value.
        const qsizetype split = line.indexOf(QStringLiteral(": "));
        if (split >= 0) {
            auto* label = new QLabel(line.left(split + 2), row);
            label->setTextFormat(Qt::PlainText);
            label->setFont(AppTypography::font(AppTextStyle::labelSmall, font(), 700));
            label->setForegroundRole(QPalette::PlaceholderText);
            layout->addWidget(label, 0, Qt::AlignTop);
        }
        auto* value = new QLabel(split >= 0 ? line.mid(split + 2) : line, row);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
        layout->addWidget(value, 1);
        column_->addWidget(row);
    }
}

} // namespace quillory
