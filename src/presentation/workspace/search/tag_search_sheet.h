#pragma once

#include "domain/models/dialog_search_result.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace quillory {

class FlowLayout;
class SearchTileListDelegate;
class TagSearchSheetController;

// "Search by tags": a filter over the tags in use, their chips to choose from, and every prompt
// that carries all chosen tags within the project and status filter the sheet was opened with.
// Picking a prompt closes the sheet with it; dismissing it picks nothing.
class TagSearchSheet final : public QDialog {
    Q_OBJECT

public:
    // The sheet takes the controller over.
    TagSearchSheet(TagSearchSheetController* controller, QWidget* parent = nullptr);

    TagSearchSheetController& controller() const { return *controller_; }
    // The centred text of the result area; empty while results or the spinner are shown.
    QString resultMessage() const;
    QListView* resultList() const { return list_; }

signals:
    void resultChosen(const quillory::DialogSearchResult& result);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void rebuildChips();

    TagSearchSheetController* controller_;
    QLineEdit* filter_;
    QWidget* chips_;
    FlowLayout* chipLayout_;
    QStringList chipIds_;
    QLabel* tagMessage_;
    QStackedWidget* resultArea_;
    QLabel* resultMessage_;
    QListView* list_;
    QStandardItemModel* model_;
    SearchTileListDelegate* delegate_;
};

} // namespace quillory
