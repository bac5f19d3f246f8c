/*
 * Shows toasts on a controller and checks what the host widget does with them: where the card
 * sits, whether clicks pass through it, and how it is replaced and removed. The controller's
 * timers are manual, so a toast expires when a test calls timers.advance, whereas the card's
 * entrance runs in real time and has to be awaited with settled before geometry or clicks are
 * checked. The last two tests need no fixture and cover the height limit and the label that cuts
 * long text.
 */
#include "presentation/toast/app_toast_host.h"

#include "presentation/toast/app_toast_card.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/widgets/line_limited_label.h"
#include "support/manual_timer_factory.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Waits until the card's entrance has finished.
bool settled(const AppToastCard* card)
{
    // Gives up with false after five seconds. The opacity is compared exactly, and a card without
    // an opacity effect counts as not settled.
    return QTest::qWaitFor(
        [card] {
            const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
            return effect != nullptr && effect->opacity() == 1.0;
        },
        5000);
}

class AppToastHostTest : public ::testing::Test {
protected:
    // The stretch pushes the button to the bottom. Its 200 pixels exceed the card's greatest
    // height plus the bottom margin, 160 + 16, so the card lies wholly over the button.
    AppToastHostTest()
    {
        auto* screen = new QWidget;
        auto* layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        button = new QPushButton("Beneath", screen);
        button->setMinimumHeight(200);
        layout->addStretch();
        layout->addWidget(button);
        host = std::make_unique<AppToastHost>(screen, controller);
        host->resize(1000, 600);
        host->show();
    }

    // Order matters: each member is built from the one before it, and the host goes first on
    // destruction, while its controller still exists.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    AppToastController controller{timers};
    QPushButton* button = nullptr;
    std::unique_ptr<AppToastHost> host;
};

TEST_F(AppToastHostTest, CardSitsAtTheBottomCentreWithinItsLimits)
{
    EXPECT_TRUE(host->findChild<QWidget*>("appToastEmpty")->isVisibleTo(host.get()));
    controller.show("Saved.");
    AppToastCard* card = host->currentCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), "appToast");
    EXPECT_FALSE(host->findChild<QWidget*>("appToastEmpty")->isVisibleTo(host.get()));
    ASSERT_TRUE(settled(card));

    const QRect placed(card->mapTo(host.get(), QPoint(0, 0)), card->size());
    EXPECT_EQ(placed.left(), (1000 - 720) / 2);
    EXPECT_EQ(placed.width(), 720);
    // QRect::bottom() is top + height - 1, hence the + 1: the card ends at 584, 16 pixels above
    // the edge.
    EXPECT_EQ(placed.bottom() + 1, 600 - 16);
    EXPECT_LE(placed.height(), 160);
}

TEST_F(AppToastHostTest, ClicksOnTheToastReachTheViewBeneath)
{
    controller.show("Saved.");
    AppToastCard* card = host->currentCard();
    ASSERT_TRUE(settled(card));
    const QPoint onCard = card->mapTo(host.get(), card->rect().center());
    ASSERT_TRUE(button->geometry().contains(button->parentWidget()->mapFrom(host.get(), onCard)));

    QSignalSpy clicked(button, &QPushButton::clicked);
    // childAt skips widgets that are transparent for mouse events, so the click goes to the widget
    // a real one would reach.
    QTest::mouseClick(host->childAt(onCard), Qt::LeftButton, {}, host->childAt(onCard)->mapFrom(host.get(), onCard));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AppToastHostTest, EveryToastGetsAFreshCardAndTheOldOneLeaves)
{
    controller.show("same");
    QPointer<AppToastCard> first = host->currentCard();
    controller.show("same");
    EXPECT_NE(host->currentCard(), first.data());
    EXPECT_EQ(host->currentCard()->entry().id, 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Plain event processing leaves deleteLater requests pending, so they are flushed
            // here; the QPointer turns null once the card is destroyed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return first.isNull();
        },
        5000));

    timers.advance(5000);
    EXPECT_EQ(host->currentCard(), nullptr);
}

TEST_F(AppToastHostTest, ARemovedHostLeavesTheChannelEmptyWithoutAnnouncing)
{
    controller.show("Saved.");
    QSignalSpy changed(&controller, &AppToastController::changed);
    host.reset();
    EXPECT_FALSE(controller.current());
    EXPECT_EQ(changed.count(), 0);
}

TEST(AppToastHostLimitTest, CardHeightLimitNeverGoesBelowZeroOrAbove160)
{
    // The limit is the height less 32, clamped to 0..160: 20 gives -12 and so 0, 100 gives 68,
    // 1000 gives 968 and so 160.
    EXPECT_EQ(AppToastHost::cardHeightLimit(20), 0);
    EXPECT_EQ(AppToastHost::cardHeightLimit(100), 68);
    EXPECT_EQ(AppToastHost::cardHeightLimit(1000), 160);
}

TEST(LineLimitedLabelTest, CutsAfterFourLinesWithAnEllipsis)
{
    LineLimitedLabel label(4);
    label.resize(120, 200);
    label.setText(QString("word ").repeated(80));
    const auto lines = label.visibleLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));

    // Explicit line breaks count as lines too: the short fourth line gets the ellipsis because a
    // fifth follows.
    label.setText("one\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(label.visibleLines(), QStringList({"one", "two", "three", QString("four") + QChar(0x2026)}));
    label.setText("one\ntwo");
    EXPECT_EQ(label.visibleLines(), QStringList({"one", "two"}));
}

} // namespace
} // namespace quillory
