/*
 * Shows the legal pages as real widgets and operates them as a user would. The acceptance screen
 * is a coroutine: it puts a page into the host widget, stays suspended while the test clicks, and
 * delivers its answer once the page is accepted or closed. The notices pane is built directly from
 * a package map and read back through its object names.
 */
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/legal/open_source_notices_pane.h"
#include "presentation/legal/widget_legal_acceptance_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace quillory {
namespace {

// Runs the event loop for up to two seconds until a child of type T is visible. The result is
// whatever the last lookup found, null if there was no such child, so callers check it first.
template <typename T> T* shownPage(QWidget& host)
{
    T* page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            page = host.findChild<T*>();
            return page != nullptr && page->isVisible();
        },
        2000);
    return page;
}

// The acceptance answers true only through the ticked box and "Accept and Continue".
TEST(LegalAcceptanceScreenTest, AnswersWhetherTheUserAcceptedOnThePage)
{
    for (const bool accept : {true, false}) {
        QWidget host;
        host.resize(900, 700);
        host.show();
        WidgetLegalAcceptanceScreen screen(&host);
        std::optional<bool> answer;
        // The lambda is a temporary that dies at the end of this statement while the coroutine is
        // still suspended. Passing the references as parameters keeps them in the coroutine frame;
        // captures would be lost with the lambda.
        auto waiting = [](WidgetLegalAcceptanceScreen& screen, std::optional<bool>& answer) -> QCoro::Task<> {
            answer = co_await screen.showLegalAcceptanceScreen();
        }(screen, answer);
        auto* page = shownPage<LegalDocumentsScreen>(host);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("legalDocumentsTitle"))->text(), "Legal Terms");
        EXPECT_EQ(page->currentTab(), LegalDocumentTab::terms);
        QCheckBox* box = page->findChild<QCheckBox*>(QStringLiteral("legalAcceptanceCheckbox"));
        QPushButton* button = page->findChild<QPushButton*>(QStringLiteral("legalAcceptContinueButton"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(box->text(),
                  "I agree to the Terms of Use and End User License Agreement and acknowledge the Privacy Policy.");
        EXPECT_FALSE(button->isEnabled());
        // The controls stay on every tab.
        page->findChild<QTabBar*>(QStringLiteral("legalDocumentsTabBar"))->setCurrentIndex(2);
        EXPECT_TRUE(box->isVisible());
        box->click();
        EXPECT_TRUE(button->isEnabled());
        box->click();
        EXPECT_FALSE(button->isEnabled());
        if (accept) {
            // The two clicks above left the box unticked, so this third one ticks it and enables
            // the button. The closing branch leaves it unticked.
            box->click();
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("legalDocumentsCloseButton")),
                              Qt::LeftButton);
        }
        // The answer arrives when the coroutine resumes, which may take further turns of the event
        // loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
        EXPECT_EQ(*answer, accept);
    }
}

TEST(OpenSourceNoticesPaneTest, ListsPackagesInCodeUnitOrderUnderTheProgramsHeader)
{
    // Given in the opposite order to the one expected: "Z" is 0x5A and "a" is 0x61, so Zeta comes
    // first by code unit, while an order that ignores case would start with alpha.
    OpenSourceNoticesPane pane({{QStringLiteral("alpha"), {QStringLiteral("A"), QStringLiteral("B")}},
                                {QStringLiteral("Zeta"), {QStringLiteral("Z")}}});
    auto* list = pane.findChild<QListWidget*>(QStringLiteral("openSourcePackageList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Zeta\n1 license.");
    EXPECT_EQ(list->item(1)->text(), "alpha\n2 licenses.");
    EXPECT_EQ(pane.findChild<QLabel*>(QStringLiteral("openSourcePackageListTitle"))->text(), "Quillory");
    EXPECT_EQ(pane.findChild<QLabel*>(QStringLiteral("openSourcePackageListSubtitle"))->text(),
              "Third-party open-source notices.");
}

} // namespace
} // namespace quillory
