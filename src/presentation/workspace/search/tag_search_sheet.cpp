/*
 * Shows a controller's tag filter as chips, a message and a result list. Typing in the filter and
 * clicking a chip only call the controller; its changed signal then runs sync(), which brings the
 * whole dialog in line with the controller's state. The list model supplies the rows, while the
 * delegate fetches a tile's content from the controller's results by row number, so rows and
 * results must keep the same order and count. Clicking a row closes the dialog and then emits
 * resultChosen.
 */
#include "presentation/workspace/search/tag_search_sheet.h"

#include "application/search/tag_search_sheet_controller.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/workspace/sidebar/search_tile_list_delegate.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Plain text makes a string such as "<b>" appear literally, where QLabel would otherwise detect
// markup. The label has no parent until a layout or the stack takes it.
QLabel* plainLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

// Works on a copy, so the caller has to set the result on the widget. WindowText is replaced
// because a QLabel draws its text with that role.
QPalette hintPalette(const QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    return palette;
}

} // namespace

TagSearchSheet::TagSearchSheet(TagSearchSheetController* controller, QWidget* parent)
    : QDialog(parent)
    , controller_(controller)
    , filter_(new QLineEdit)
    , chips_(new QWidget)
    , chipLayout_(new FlowLayout(chips_, 8, 8))
    , tagMessage_(plainLabel(QString(), QStringLiteral("tagSearchTagAreaMessage")))
    , resultArea_(new QStackedWidget)
    , resultMessage_(plainLabel(QString(), QStringLiteral("tagSearchResultsMessage")))
    , list_(new QListView)
    , model_(new QStandardItemModel(this))
    , delegate_(new SearchTileListDelegate(
          [this](int row) {
              // Relies on sync() having appended one row per result; at() throws for a row outside
              // the vector.
              const DialogSearchResult& result = controller_->results().results.at(std::size_t(row));
              return SearchTile{
                  .title = result.conversationTitle,
                  .preview = TagSearchSheetController::resultPreview(result),
                  .trailingLabel = result.projectName,
                  .status = result.status,
              };
          },
          this))
{
    // Parenting ties the controller's lifetime to the sheet, whose lambdas keep using it.
    controller_->setParent(this);
    setObjectName(QStringLiteral("tagSearchSheet"));
    setWindowTitle(QStringLiteral("Search by tags"));
    if (parent != nullptr) {
        // The width is capped at 640 and the height truncated to a whole pixel: a 900 by 701
        // window gives 640 by 546.
        resize(std::min(640, parent->window()->width()), int(parent->window()->height() * 0.78));
    } else {
        resize(640, 560);
    }

    auto* title = plainLabel(QStringLiteral("Search by tags"), QStringLiteral("tagSearchTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    auto* subtitle = plainLabel(QStringLiteral("Pick one or more tags. Results update instantly."),
                                QStringLiteral("tagSearchSubtitle"));
    subtitle->setPalette(hintPalette(*subtitle));

    filter_->setObjectName(QStringLiteral("tagSearchFilterField"));
    filter_->setPlaceholderText(QStringLiteral("Filter tags"));
    filter_->setAccessibleName(QStringLiteral("Filter tags"));
    filter_->setClearButtonEnabled(true);

    tagMessage_->setPalette(hintPalette(*tagMessage_));
    tagMessage_->setContentsMargins(0, 8, 0, 8);
    auto* tagArea = new QScrollArea;
    tagArea->setObjectName(QStringLiteral("tagSearchTagArea"));
    tagArea->setWidgetResizable(true);
    tagArea->setFrameShape(QFrame::NoFrame);
    // A long set of tags scrolls inside this height instead of squeezing the results.
    tagArea->setMaximumHeight(144);
    tagArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tagColumn = new QWidget;
    auto* tagLayout = new QVBoxLayout(tagColumn);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(tagMessage_);
    tagLayout->addWidget(chips_);
    // Takes the spare height, which keeps the message and the chips at the top.
    tagLayout->addStretch(1);
    tagArea->setWidget(tagColumn);

    resultMessage_->setAlignment(Qt::AlignCenter);
    resultMessage_->setWordWrap(true);
    resultMessage_->setPalette(hintPalette(*resultMessage_));
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new CircularProgressIndicator(24, 2), 0, Qt::AlignCenter);
    list_->setObjectName(QStringLiteral("tagSearchResultsList"));
    list_->setAccessibleName(QStringLiteral("Prompts with the selected tags"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click acts on a row at once through the clicked signal, which is emitted without a
    // selection too.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->viewport()->setAutoFillBackground(false);
    // Lets eventFilter() see the viewport's resizes, from which the delegate learns the row width.
    list_->viewport()->installEventFilter(this);
    delegate_->setFont(font());
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    list_->setItemDelegate(delegate_);
    list_->setModel(model_);
    // The order fixes the page indexes: message 0, spinner 1, list 2. sync() shows the spinner by
    // index, so a page inserted before it would break the loading state.
    resultArea_->addWidget(resultMessage_);
    resultArea_->addWidget(spinnerBox);
    resultArea_->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addWidget(subtitle);
    layout->addSpacing(12);
    layout->addWidget(filter_);
    layout->addSpacing(10);
    layout->addWidget(tagArea);
    layout->addSpacing(12);
    layout->addWidget(resultArea_, 1);

    connect(filter_, &QLineEdit::textChanged, controller_, &TagSearchSheetController::setFilterText);
    connect(controller_, &TagSearchSheetController::changed, this, &TagSearchSheet::sync);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const std::vector<DialogSearchResult>& results = controller_->results().results;
        if (index.row() < 0 || std::size_t(index.row()) >= results.size()) {
            return;
        }
        // A copy, since accept() can run connected code that changes the results before the signal
        // is emitted.
        const DialogSearchResult chosen = results[std::size_t(index.row())];
        accept();
        emit resultChosen(chosen);
    });
    // Shows the controller's present state, as no changed signal may come before the sheet is
    // first seen.
    sync();
}

QString TagSearchSheet::resultMessage() const
{
    // The label keeps its last text while another page is shown, so the current page decides.
    return resultArea_->currentWidget() == resultMessage_ ? resultMessage_->text() : QString();
}

void TagSearchSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the first frame, and only while the sheet is still up.
    QPointer<QLineEdit> filter(filter_);
    // With `this` as context the call is dropped if the sheet is destroyed first; isVisible()
    // covers a sheet that was hidden before the timer fired.
    QTimer::singleShot(0, this, [filter] {
        if (filter && filter->isVisible()) {
            filter->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool TagSearchSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        // The width has to be set before the layout, which asks the delegate for the row sizes.
        // The event still goes on to the viewport.
        delegate_->setRowWidth(list_->viewport()->width());
        list_->doItemsLayout();
    }
    return QDialog::eventFilter(watched, event);
}

// Compares the visible ids, in order, with those last built. Going from a, b to b, or to b, a,
// builds new chips; selecting a only updates the checks.
void TagSearchSheet::rebuildChips()
{
    QStringList ids;
    for (const Tag& tag : controller_->visibleTags()) {
        ids << tag.id;
    }
    if (ids == chipIds_) {
        // The same chips: only their selection may have changed. Keeping them keeps the one
        // just clicked alive and focused.
        for (auto* chip : chips_->findChildren<QPushButton*>(QStringLiteral("tagSearchChip"))) {
            chip->setChecked(controller_->isSelected(chip->property("tagId").toString()));
        }
        return;
    }
    chipIds_ = ids;
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately.
    while (QLayoutItem* item = chipLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Later: the rebuild may follow a click on one of them.
            widget->hide();
            // The old chip stays a child of chips_ until the event loop deletes it; without its
            // name, findChildren() above no longer finds it.
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    for (const Tag& tag : controller_->visibleTags()) {
        auto* chip = new QPushButton(TagSearchSheetController::chipLabel(tag));
        chip->setObjectName(QStringLiteral("tagSearchChip"));
        chip->setCheckable(true);
        chip->setChecked(controller_->isSelected(tag.id));
        // The refresh of existing chips reads this to find out which tag a chip stands for.
        chip->setProperty("tagId", tag.id);
        chip->setCursor(Qt::PointingHandCursor);
        PaletteStyleSheet::apply(
            chip,
            QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 12px; padding: 4px 10px; } "
                           "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); "
                           "border-color: palette(highlight); }"));
        const QString id = tag.id;
        // Bound to clicked, not toggled: setChecked() emits toggled as well, so a refresh would
        // toggle the tag again.
        connect(chip, &QPushButton::clicked, this, [this, id] { controller_->toggleTag(id); });
        chipLayout_->addWidget(chip);
    }
}

// Runs once from the constructor and then on each changed signal. The tag message and the chips
// exclude each other: the chips show only while the message is empty.
void TagSearchSheet::sync()
{
    rebuildChips();
    const QString tagMessage = controller_->tagAreaMessage();
    tagMessage_->setText(tagMessage);
    tagMessage_->setVisible(!tagMessage.isEmpty());
    chips_->setVisible(tagMessage.isEmpty());

    const TagSearchResults& results = controller_->results();
    // Rows are cleared in every state, since one left over from a longer result set would index
    // past the end in the delegate's lambda.
    model_->setRowCount(0);
    switch (results.state) {
    case TagSearchResults::State::loading:
        resultArea_->setCurrentIndex(1);
        return;
    case TagSearchResults::State::results:
        for (const DialogSearchResult& result : results.results) {
            model_->appendRow(new QStandardItem(result.conversationTitle));
        }
        resultArea_->setCurrentWidget(list_);
        return;
    // Both states share the message page and differ only in the text the controller supplies.
    case TagSearchResults::State::noSelection:
    case TagSearchResults::State::empty:
        resultMessage_->setText(results.message);
        resultArea_->setCurrentWidget(resultMessage_);
        return;
    }
}

} // namespace quillory
