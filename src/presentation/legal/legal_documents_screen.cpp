#include "presentation/legal/legal_documents_screen.h"

#include "presentation/appearance/app_typography.h"
#include "presentation/legal/legal_document_texts.h"
#include "presentation/legal/open_source_notices_pane.h"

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

LegalDocumentsScreen::LegalDocumentsScreen(LegalDocumentTab initialTab, QWidget* parent)
    : QWidget(parent)
    , tabs_(new QTabBar(this))
{
    setObjectName(QStringLiteral("legalDocumentsScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("legalDocumentsCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &LegalDocumentsScreen::closeRequested);
    auto* title = new QLabel(QStringLiteral("Legal"), this);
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
    connect(tabs_, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    tabs_->setCurrentIndex(static_cast<int>(initialTab));
    pages->setCurrentIndex(static_cast<int>(initialTab));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(bar);
    column->addWidget(tabs_);
    column->addWidget(pages, 1);
}

LegalDocumentTab LegalDocumentsScreen::currentTab() const
{
    return static_cast<LegalDocumentTab>(tabs_->currentIndex());
}

void LegalDocumentsScreen::keyPressEvent(QKeyEvent* event)
{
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
