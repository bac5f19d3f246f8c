/*
 * Shows the legal documents in tabs, with controls to accept them when asked for, and reports one
 * outcome. The ways out meet in finish(): the close button and Escape by way of closeRequested,
 * the accept button directly, and the destructor as the last resort. The first answer wins and
 * later ones are dropped. One index serves the tab bar, the stacked pages and LegalDocumentTab
 * alike, so the three must keep the same order.
 */
#include "presentation/legal/legal_documents_screen.h"

#include "domain/models/legal_document_catalog.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/legal/legal_document_texts.h"
#include "presentation/legal/open_source_notices_pane.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Read-only text that can still be selected by mouse or keyboard for copying. `key` becomes the
// object name, and `parent` owns the view.
QPlainTextEdit* document(const QString& key, const QString& text, QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(key);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setPlainText(text);
    view->document()->setDocumentMargin(16);
    return view;
}

} // namespace

LegalDocumentsScreen::LegalDocumentsScreen(LegalDocumentTab initialTab, QWidget* parent, bool requireAcceptance)
    : QWidget(parent)
    , tabs_(new QTabBar(this))
{
    setObjectName(QStringLiteral("legalDocumentsScreen"));
    // Promises Qt that the page paints all its pixels itself, so paintEvent() must keep filling
    // the whole rectangle or stale content would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets the page itself take the keyboard focus, which it needs to receive Escape when no child
    // has it.
    setFocusPolicy(Qt::StrongFocus);

    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("legalDocumentsCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &LegalDocumentsScreen::closeRequested);
    // The page listens to its own signal, so whoever emits closeRequested also ends the wait with
    // false. As this is connected in the constructor, finished goes out before directly connected
    // outside receivers of closeRequested run. The page does not hide itself; that is left to its
    // owner.
    connect(this, &LegalDocumentsScreen::closeRequested, this, [this] { finish(false); });
    auto* title = new QLabel(requireAcceptance ? QStringLiteral("Legal Terms") : QStringLiteral("Legal"), this);
    title->setObjectName(QStringLiteral("legalDocumentsTitle"));
    title->setFont(AppTypography::font(AppTextStyle::titleLarge, font(), 700));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 16, 0);
    bar->setSpacing(8);
    bar->addWidget(close);
    bar->addWidget(title, 1);

    tabs_->setObjectName(QStringLiteral("legalDocumentsTabBar"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    auto* pages = new QStackedWidget(this);
    // The order must match LegalDocumentTab: `privacy` has the value 1 and so opens the second
    // entry.
    const struct {
        const char* label;
        QWidget* page;
    } tabs[] = {
        {"Terms of Use", document(QStringLiteral("legalTermsDocument"), termsOfUseText(), pages)},
        {"Privacy Policy", document(QStringLiteral("legalPrivacyDocument"), privacyPolicyText(), pages)},
        {"Open Source Notices", new OpenSourceNoticesPane(openSourceNotices(), pages)},
    };
    for (const auto& tab : tabs) {
        tabs_->addTab(QString::fromUtf8(tab.label));
        pages->addWidget(tab.page);
    }
    // The tab bar emits nothing when the index is already current, as with `terms` at 0, so the
    // starting page is also set directly.
    connect(tabs_, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    tabs_->setCurrentIndex(static_cast<int>(initialTab));
    pages->setCurrentIndex(static_cast<int>(initialTab));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(bar);
    column->addWidget(tabs_);
    column->addWidget(pages, 1);
    // The read-only page ends here, leaving agreement_ and accept_ null, which is what
    // requiresAcceptance() reads.
    if (!requireAcceptance) {
        return;
    }
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("legalAcceptanceControlsFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    agreement_ = new QCheckBox(LegalDocumentCatalog::acceptanceText, frame);
    agreement_->setObjectName(QStringLiteral("legalAcceptanceCheckbox"));
    agreement_->setCursor(Qt::PointingHandCursor);
    accept_ = new QPushButton(QStringLiteral("✓  Accept and Continue"), frame);
    accept_->setObjectName(QStringLiteral("legalAcceptContinueButton"));
    accept_->setAccessibleName(QStringLiteral("Accept and Continue"));
    accept_->setMinimumHeight(44);
    // Disabled by hand at the start, because toggled fires only on a change and the box begins
    // unticked.
    accept_->setEnabled(false);
    accept_->setCursor(Qt::PointingHandCursor);
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    // The first two colours are for the enabled button, the last two for the disabled one.
    accept_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px; "
                                          "font-weight: 600; }"
                                          "QPushButton:disabled { background: %3; color: %4; }")
                               .arg(scheme.primary.name(), scheme.onPrimary.name(), scheme.outlineVariant.name(),
                                    scheme.onSurfaceVariant.name()));
    connect(agreement_, &QCheckBox::toggled, accept_, &QPushButton::setEnabled);
    connect(accept_, &QPushButton::clicked, this, [this] {
        // The box is checked again at the click, so a button enabled in some other way than by the
        // tick still gives no acceptance.
        if (agreement_->isChecked()) {
            finish(true);
        }
    });
    auto* controls = new QVBoxLayout(frame);
    controls->setContentsMargins(16, 12, 16, 14);
    controls->setSpacing(10);
    controls->addWidget(agreement_);
    controls->addWidget(accept_);
    auto* framed = new QHBoxLayout;
    framed->setContentsMargins(16, 0, 16, 16);
    framed->addWidget(frame);
    column->addLayout(framed);
}

// Runs before the QWidget part is torn down, so connections still deliver the signal. A receiver
// must not keep using the page afterwards, and nothing is sent if an answer was already given.
LegalDocumentsScreen::~LegalDocumentsScreen()
{
    // Whoever waits for the answer hears one, also when the window takes the page with it.
    finish(false);
}

void LegalDocumentsScreen::finish(bool accepted)
{
    if (finished_) {
        return;
    }
    // Set before the signal, as a receiver may close or delete the page and so come back into
    // finish(). With the flag already up, that second call returns without another answer.
    finished_ = true;
    emit finished(accepted);
}

LegalDocumentTab LegalDocumentsScreen::currentTab() const
{
    // The cast holds because the constructor adds one tab for each enum value, giving indexes 0 to
    // 2.
    return static_cast<LegalDocumentTab>(tabs_->currentIndex());
}

void LegalDocumentsScreen::keyPressEvent(QKeyEvent* event)
{
    // Key presses that a focused child ignores also arrive here, since Qt passes them up to the
    // parent. Escape stops here; other keys go to the base class.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LegalDocumentsScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
}

} // namespace quillory
