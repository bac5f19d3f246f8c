#include "presentation/account/sync_account_hero_card.h"
#include "presentation/account/sync_account_hero_pill.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

SyncAccountFacts signedOutFacts()
{
    SyncAccountFacts facts;
    facts.hasAccountClient = true;
    facts.status = AuthSessionStatus::signedOut;
    facts.compatibility = LibrarySyncCompatibility::signedOut;
    return facts;
}

QString heroTitle(const SyncAccountHeroCard& hero)
{
    return hero.findChild<QLabel*>(QStringLiteral("syncAccountHeroTitle"))->text();
}

// The title and the description cross-fade over 220 ms when what they speak of changes; a change
// of anything else swaps them at once.
TEST(SyncAccountHeroCardTest, TheTextsCrossFadeOnlyWhenWhatTheySpeakOfChanges)
{
    SyncAccountHeroCard hero;
    hero.resize(700, 240);
    hero.setFacts(signedOutFacts(), SyncAccountFormMode::login, false);
    hero.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hero));
    EXPECT_EQ(heroTitle(hero), "Welcome back");
    EXPECT_FALSE(hero.isCrossFading());

    // The refresh flag is not one of the values the fade follows.
    hero.setFacts(signedOutFacts(), SyncAccountFormMode::login, true);
    EXPECT_EQ(heroTitle(hero), "Refresh this device’s session");
    EXPECT_FALSE(hero.isCrossFading());
    EXPECT_EQ(hero.textOpacity(), 1.0);

    // The form's mode is.
    hero.setFacts(signedOutFacts(), SyncAccountFormMode::register_, false);
    EXPECT_EQ(heroTitle(hero), "Create your sync home");
    EXPECT_TRUE(hero.isCrossFading());
    auto* leaving = hero.findChild<QLabel*>(QStringLiteral("syncAccountHeroLeavingTexts"));
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->isVisible()) << "the old texts fade out over the new ones";
    QTest::qWait(SyncAccountHeroCard::crossFadeMs / 2);
    EXPECT_GT(hero.textOpacity(), 0.0);
    EXPECT_LT(hero.textOpacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hero.isCrossFading(); }, 2000));
    EXPECT_EQ(hero.textOpacity(), 1.0);
    EXPECT_FALSE(leaving->isVisible());

    // The old texts lie exactly over the new ones; a new width, at which they would wrap
    // otherwise, ends the fade at once.
    hero.setFacts(signedOutFacts(), SyncAccountFormMode::login, false);
    ASSERT_TRUE(hero.isCrossFading());
    const QWidget* texts = hero.findChild<QWidget*>(QStringLiteral("syncAccountHeroTexts"));
    EXPECT_EQ(leaving->geometry(), texts->geometry());
    hero.resize(520, 240);
    QTest::qWait(20);
    EXPECT_FALSE(hero.isCrossFading());
    EXPECT_FALSE(leaving->isVisible());
    EXPECT_EQ(hero.textOpacity(), 1.0);
}

// On a narrow page the pills wrap onto further rows at their full width instead of being cut.
TEST(SyncAccountHeroCardTest, ThePillsWrapOnANarrowCard)
{
    SyncAccountFacts facts = signedOutFacts();
    facts.status = AuthSessionStatus::authenticated;
    facts.signedIn = true;
    facts.compatibility = LibrarySyncCompatibility::matching;
    facts.userEmail = QStringLiteral("someone.with.a.long.name@example.org");
    SyncAccountHeroCard hero;
    hero.setFacts(facts, SyncAccountFormMode::login, false);
    hero.resize(360, 600);
    hero.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hero));
    // The height the page's layout gives the card at this width.
    ASSERT_TRUE(hero.hasHeightForWidth());
    hero.resize(360, hero.heightForWidth(360));
    QTest::qWait(20);

    const QList<SyncAccountHeroPill*> pills = hero.findChildren<SyncAccountHeroPill*>();
    ASSERT_EQ(pills.size(), 3);
    QWidget* row = hero.findChild<QWidget*>(QStringLiteral("syncAccountHeroPills"));
    ASSERT_NE(row, nullptr);
    QSet<int> tops;
    for (const SyncAccountHeroPill* pill : pills) {
        SCOPED_TRACE(pill->objectName().toStdString());
        ASSERT_TRUE(pill->isVisible());
        EXPECT_EQ(pill->width(), pill->sizeHint().width()) << "at its full width";
        EXPECT_GE(pill->x(), 0);
        EXPECT_LE(pill->geometry().right(), row->width() - 1) << "inside the row";
        EXPECT_LE(row->mapTo(&hero, pill->geometry().bottomLeft()).y(), hero.height() - 1) << "inside the card";
        tops.insert(pill->y());
    }
    EXPECT_GE(tops.size(), 2) << "the pills take more than one row";
}

} // namespace
} // namespace quillory
