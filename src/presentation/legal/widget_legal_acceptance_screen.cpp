#include "presentation/legal/widget_legal_acceptance_screen.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/dialogs/closed_result.h"
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/shared/parent_cover.h"

namespace quillory {

WidgetLegalAcceptanceScreen::WidgetLegalAcceptanceScreen(QWidget* host)
    : host_(host)
{
}

QCoro::Task<bool> WidgetLegalAcceptanceScreen::showLegalAcceptanceScreen()
{
    if (!host_) {
        co_return false;
    }
    QWidget* window = host_->window();
    auto* page = new LegalDocumentsScreen(LegalDocumentTab::terms, window, true);
    page->setPalette(AppQtPalette::of(AppAppearance::themeOf(host_)));
    page->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is awaited through ClosedResult, which resumes from the event loop: the page
    // deletes itself as it closes, and a resumption queued on the page itself would go with it and
    // leave the caller waiting for good.
    ClosedResult<bool> answered(page, [](QObject* object, std::function<void(bool)> done) {
        return QObject::connect(static_cast<LegalDocumentsScreen*>(object), &LegalDocumentsScreen::finished,
                                std::move(done));
    });
    QObject::connect(page, &LegalDocumentsScreen::finished, page, &QWidget::close);
    new ParentCover(*page);
    page->raise();
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    const std::optional<bool> accepted = co_await answered;
    co_return accepted.value_or(false);
}

} // namespace quillory
