/*
 * Shows a list of packages beside the licence text of the current one. The constructor sorts the
 * notices, formats their texts and fills the list in one pass, so that a list row, notices_ and
 * texts_ share the same index. From then on a change of the current row leads to selectPackage(),
 * which fills the labels and the text view. With no notices the pane holds a single centred
 * message and the list is never connected.
 */
#include "presentation/legal/open_source_notices_pane.h"

#include "presentation/appearance/app_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory {
namespace {

// Shared by the list and the header above it, so that their edges line up.
constexpr int kPackageListWidth = 220;

} // namespace

OpenSourceNoticesPane::OpenSourceNoticesPane(std::vector<OpenSourceNotice> notices, QWidget* parent)
    : QWidget(parent)
    , notices_(sortedByPackage(std::move(notices)))
    , packages_(new QListWidget(this))
    , name_(new QLabel(this))
    , count_(new QLabel(this))
    , detail_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("legalOpenSourceNotices"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    // The four member widgets already exist as children of the pane but join no layout in this
    // case, so they are hidden to keep them from being drawn over the message.
    if (notices_.empty()) {
        auto* none = new QLabel(QStringLiteral("No open-source notices found."), this);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        packages_->hide();
        name_->hide();
        count_->hide();
        detail_->hide();
        return;
    }
    auto* heading = new QLabel(QStringLiteral("Licenses"), this);
    heading->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 700));
    column->addWidget(heading);

    packages_->setObjectName(QStringLiteral("openSourcePackageList"));
    packages_->setAccessibleName(QStringLiteral("Packages"));
    packages_->setFixedWidth(kPackageListWidth);
    packages_->setTextElideMode(Qt::ElideRight);
    // texts_ must gain exactly one entry per row, as selectPackage() uses the row number as its
    // index. The line break puts the count under the name within the same row.
    for (const OpenSourceNotice& notice : notices_) {
        packages_->addItem(notice.package + QLatin1Char('\n') + notice.licenseCountText());
        texts_.push_back(notice.formattedText());
    }
    name_->setObjectName(QStringLiteral("openSourceNoticeName"));
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(AppTypography::font(AppTextStyle::titleSmall, font(), 700));
    count_->setTextFormat(Qt::PlainText);
    count_->setForegroundRole(QPalette::PlaceholderText);
    detail_->setObjectName(QStringLiteral("openSourceNoticeDetail"));
    detail_->setReadOnly(true);
    detail_->setFrameShape(QFrame::NoFrame);
    // Set after setReadOnly(), which puts in flags of its own; this adds selection by keyboard, so
    // the text can be copied without a mouse.
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* detail = new QVBoxLayout;
    detail->setSpacing(4);
    detail->addWidget(name_);
    detail->addWidget(count_);
    detail->addWidget(detail_, 1);
    // The list's header names the program the notices belong to.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("openSourcePackageListHeader"));
    header->setFixedWidth(kPackageListWidth);
    auto* appName = new QLabel(QStringLiteral("Quillory"), header);
    appName->setObjectName(QStringLiteral("openSourcePackageListTitle"));
    appName->setAlignment(Qt::AlignCenter);
    appName->setFont(AppTypography::font(AppTextStyle::titleLarge, font(), 700));
    auto* subtitle = new QLabel(QStringLiteral("Third-party open-source notices."), header);
    subtitle->setObjectName(QStringLiteral("openSourcePackageListSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 8, 0, 8);
    headerColumn->setSpacing(4);
    headerColumn->addWidget(appName);
    headerColumn->addWidget(subtitle);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    listColumn->addWidget(header);
    listColumn->addWidget(packages_, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addLayout(listColumn);
    row->addLayout(detail, 1);
    column->addLayout(row, 1);
    // Connected before the first row is chosen, so that this choice already runs selectPackage()
    // and fills the right side.
    connect(packages_, &QListWidget::currentRowChanged, this, &OpenSourceNoticesPane::selectPackage);
    packages_->setCurrentRow(0);
}

void OpenSourceNoticesPane::selectPackage(int index)
{
    if (notices_.empty()) {
        return;
    }
    // An index out of range goes to the nearest row: with six notices, -1 shows row 0 and 9 shows
    // row 5. The list itself reports -1 when it has no current row.
    const auto shown = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(notices_.size()) - 1));
    name_->setText(notices_[shown].package);
    count_->setText(notices_[shown].licenseCountText());
    detail_->setPlainText(texts_[shown]);
    detail_->verticalScrollBar()->setValue(0);
    // True when the index came from a caller rather than the list, or had to be clamped. Moving
    // the row emits currentRowChanged and enters this method again with `shown`; by then the rows
    // agree, so it goes no deeper.
    if (packages_->currentRow() != static_cast<int>(shown)) {
        packages_->setCurrentRow(static_cast<int>(shown));
    }
}

} // namespace quillory
