/*
 * Exercises the status colour settings from mouse, keyboard and accessibility input through to the
 * stored palette. The screen edits the selected status through its picker, the controller holds
 * the palette, and the preference store receives it as JSON text. Many tests compare that text
 * before and after a step, because a drag or held key changes the colour at once but stores it
 * only at certain moments. Further tests measure the chips' contrast from rendered pixels in each
 * theme and check where the editor area switches its layout.
 */
#include "application/services/status_colors/preference_status_color_preferences_store.h"
#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_catalog.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/status_color_editor_area.h"
#include "presentation/appearance/status_color_picker.h"
#include "presentation/appearance/status_color_settings_screen.h"
#include "support/temporary_storage_root.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The screen comes last, so it is destroyed before the controller it was built on. Each test
// starts from an empty store and works on the DONE status unless it selects another.
class StatusColorSettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.restore();
        screen.resize(900, 1100);
        // The screen has to be shown because the tests ask for isVisible(), which is false for any
        // child of a hidden window, and click at positions taken from laid-out sizes.
        screen.show();
    }

    // Gives an empty string when nothing has been stored yet. Parsing that as JSON throws, so a
    // test must cause a store before it parses.
    QString storedText() const { return preferences.getString("workspace.statusColors").value_or(QString()); }
    QAbstractButton* chip(const QString& status) const
    {
        return screen.findChild<QAbstractButton*>("status-color-chip-" + status);
    }
    // The pill's wording is read through the chip's accessible description, so these checks also
    // cover what a screen reader is told.
    QString chipPill(const QString& status) const { return chip(status)->accessibleDescription(); }
    QString hexPill() const { return screen.findChild<QLabel*>("status-color-hex-pill")->text(); }
    QPushButton* resetAll() const { return screen.findChild<QPushButton*>("status-color-reset-all"); }
    QPushButton* inspectorDefault() const { return screen.findChild<QPushButton*>("status-color-inspector-default"); }
    QWidget* part(const char* name) const { return screen.findChild<QWidget*>(name); }

    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    PreferenceStatusColorPreferencesStore store{preferences};
    StatusColorSettingsController controller{store};
    StatusColorSettingsScreen screen{controller};
};

TEST_F(StatusColorSettingsScreenTest, OpensOnDoneWithTheDefaultPalette)
{
    EXPECT_EQ(screen.selectedStatus(), "DONE");
    EXPECT_TRUE(chip("DONE")->isChecked());
    EXPECT_EQ(hexPill(), "#167A45");
    EXPECT_EQ(screen.findChild<QLabel*>("status-color-inspector-label")->text(), "Done");
    EXPECT_EQ(screen.findChild<QLabel*>("status-color-inspector-description")->text(),
              "Choose whatever color feels complete in your workflow.");
    EXPECT_FALSE(resetAll()->isEnabled());
    // The inspector's own reset button is hidden while the selected status has its default colour,
    // whereas the reset for all statuses stays in place and is only disabled.
    EXPECT_FALSE(inspectorDefault()->isVisible());
    EXPECT_EQ(screen.findChild<QLabel*>("status-color-kind-pill")->text(), "Default");
    for (const char* status : {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}) {
        EXPECT_EQ(chipPill(status), "Default") << status;
    }
}

TEST_F(StatusColorSettingsScreenTest, APickerTapStoresTheEditedPaletteAndResetAllStoresTheDefaults)
{
    QWidget* spectrum = part("status-color-spectrum");
    // A tap is a change and its end at once, so it is stored straight away.
    QTest::mouseClick(spectrum, Qt::LeftButton, {}, QPoint(spectrum->width() / 2, spectrum->height() / 4));
    // The ordered variant keeps keys as they appear in the text; plain nlohmann::json would sort
    // them and hide a change in the stored order.
    const auto stored = nlohmann::ordered_json::parse(storedText().toStdString());
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}));
    // Colours are stored as unsigned 32-bit numbers with alpha in the top byte. All five statuses
    // are written, so the untouched OPEN is there with its default 0xFF2563EB.
    EXPECT_NE(stored["DONE"].get<quint32>(), 0xFF167A45u);
    EXPECT_EQ(stored["OPEN"].get<quint32>(), 0xFF2563EBu);
    EXPECT_TRUE(resetAll()->isEnabled());
    EXPECT_TRUE(inspectorDefault()->isVisible());
    EXPECT_NE(hexPill(), "#167A45");
    EXPECT_EQ(screen.findChild<QLabel*>("status-color-kind-pill")->text(), "Custom");
    EXPECT_EQ(chipPill("DONE"), "Custom");
    EXPECT_EQ(chipPill("OPEN"), "Default");

    QTest::mouseClick(resetAll(), Qt::LeftButton);
    // The defaults are written out in full and the key is not removed. 4279663173 is 0xFF167A45,
    // the same colour the hex pill shows as #167A45.
    EXPECT_EQ(storedText(), R"({"DRAFT":4283127139,"OPEN":4280640491,"EXECUTING":4293571336,)"
                            R"("DONE":4279663173,"REJECTED":4292617766})");
    EXPECT_FALSE(resetAll()->isEnabled());
    EXPECT_EQ(hexPill(), "#167A45");
}

TEST_F(StatusColorSettingsScreenTest, TheInspectorResetsOnlyTheSelectedStatus)
{
    // Two statuses are changed through the controller, so that resetting OPEN can be seen to leave
    // DRAFT at 0xFF445566.
    controller.previewStatusColor("OPEN", 0xFF112233);
    controller.previewStatusColor("DRAFT", 0xFF445566);
    QTest::mouseClick(chip("OPEN"), Qt::LeftButton);
    EXPECT_EQ(screen.selectedStatus(), "OPEN");
    EXPECT_EQ(hexPill(), "#112233");
    ASSERT_TRUE(inspectorDefault()->isVisible());
    QTest::mouseClick(inspectorDefault(), Qt::LeftButton);
    EXPECT_FALSE(inspectorDefault()->isVisible());
    EXPECT_EQ(hexPill(), "#2563EB");
    EXPECT_EQ(controller.palette().accentHexOf("DRAFT"), 0xFF445566u);
    EXPECT_TRUE(storedText().contains("\"OPEN\":4280640491"));
}

TEST_F(StatusColorSettingsScreenTest, DragsStoreWhenTheyEndAndTheHueWrapsToRed)
{
    QWidget* hue = part("status-color-hue-slider");
    QTest::mousePress(hue, Qt::LeftButton, {}, QPoint(10, hue->height() / 2));
    // Taken after the press, so the test does not depend on whether the press itself stores; only
    // the move that follows must leave the text unchanged.
    const QString afterPress = storedText();
    // Moves past the right end: hue 0, red, and nothing is stored until the drag ends.
    QMouseEvent move(QEvent::MouseMove, QPointF(hue->width() + 40, hue->height() / 2.0),
                     hue->mapToGlobal(QPointF(hue->width() + 40, hue->height() / 2.0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(hue, &move);
    EXPECT_EQ(screen.picker().color().hsvHue(), 0);
    EXPECT_EQ(storedText(), afterPress);
    QTest::mouseRelease(hue, Qt::LeftButton, {}, QPoint(hue->width() - 1, hue->height() / 2));
    EXPECT_NE(storedText(), afterPress);

    // A drag the spectrum loses (the pointer is taken away) still stores the colour it reached.
    QWidget* spectrum = part("status-color-spectrum");
    QTest::mousePress(spectrum, Qt::LeftButton, {}, QPoint(5, 5));
    // The local position is 30 pixels left of the spectrum and 30 below it, so saturation and
    // brightness are both held at 0. The global position plays no part in the result.
    QMouseEvent drag(QEvent::MouseMove, QPointF(-30, spectrum->height() + 30), spectrum->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(spectrum, &drag);
    // Past the edges: no saturation, no brightness: black, whose hue reads back as red.
    EXPECT_EQ(controller.palette().accentHexOf("DONE"), 0xFF000000u);
    const QString beforeCancel = storedText();
    // Stands for the system taking the mouse away: no release event follows, so this is the last
    // chance to store the drag's colour. 4278190080 is 0xFF000000, the black reached above.
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(spectrum, &ungrab);
    EXPECT_NE(storedText(), beforeCancel);
    EXPECT_TRUE(storedText().contains("\"DONE\":4278190080"));
}

TEST_F(StatusColorSettingsScreenTest, ArrowKeysMoveEitherHandleAStepStoreAtOnceAndReadTheValue)
{
    QWidget* spectrum = part("status-color-spectrum");
    QWidget* hue = part("status-color-hue-slider");
    ASSERT_TRUE(spectrum->focusPolicy() & Qt::TabFocus);
    ASSERT_TRUE(hue->focusPolicy() & Qt::TabFocus);
    spectrum->setFocus(Qt::TabFocusReason);

    const QColor before = screen.picker().color();
    const QString storedBefore = storedText();
    QTest::keyClick(spectrum, Qt::Key_Right);
    // One press is one percent of saturation. Both sides are rounded to whole percents because a
    // colour that passes through 8-bit channels does not come back as an exact fraction.
    EXPECT_EQ(qRound(screen.picker().color().hsvSaturationF() * 100), qRound(before.hsvSaturationF() * 100) + 1);
    EXPECT_EQ(qRound(screen.picker().color().valueF() * 100), qRound(before.valueF() * 100));
    EXPECT_NE(storedText(), storedBefore);
    // Shift takes ten steps, and brightness stops at its top.
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(spectrum, Qt::Key_Up, Qt::ShiftModifier);
    }
    EXPECT_EQ(screen.picker().color().value(), 255);
    EXPECT_TRUE(spectrum->accessibleDescription().endsWith("brightness 100 %"))
        << spectrum->accessibleDescription().toStdString();

    // The hue goes round: left of red is the far end, and up or down leaves it alone.
    controller.previewStatusColor("DONE", 0xFFFF0000);
    hue->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hue, Qt::Key_Left);
    EXPECT_EQ(screen.picker().color().hsvHue(), 359);
    EXPECT_EQ(hue->accessibleDescription(), "359 degrees");
    QTest::keyClick(hue, Qt::Key_Up);
    EXPECT_EQ(screen.picker().color().hsvHue(), 359);
    QTest::keyClick(hue, Qt::Key_Right);
    EXPECT_EQ(screen.picker().color().hsvHue(), 0);
    EXPECT_EQ(controller.palette().accentHexOf("DONE"), 0xFFFF0000u);
}

// A held arrow key repeats many times a second; its colour is stored once, when the key is let go
// (or the part loses focus while it is held), as a drag's is.
TEST_F(StatusColorSettingsScreenTest, AHeldArrowKeyStoresItsColourOnceWhenLetGo)
{
    // Leaving a part by moving the focus is tested below, and focus events are delivered only
    // within an active window.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QWidget* spectrum = part("status-color-spectrum");
    spectrum->setFocus(Qt::TabFocusReason);
    // Sends the event straight to the spectrum because QTest::keyClick has no way to mark a key
    // event as an auto-repeat.
    const auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, Qt::Key_Left, Qt::NoModifier, QString(), repeated);
        QApplication::sendEvent(spectrum, &event);
    };
    // A held key arrives as one real press and then pairs of release and press, all marked as
    // repeats. No real release is sent, so the key still counts as held afterwards, and the steps
    // taken are the repeats plus one.
    const auto holdLeft = [&](int repeats) {
        send(QEvent::KeyPress, false);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
    };
    const auto storedDone = [&] {
        // The fallback 0 cannot be mistaken for a stored colour, since these are opaque and have
        // FF in the top byte.
        return nlohmann::ordered_json::parse(storedText().toStdString()).value("DONE", quint32{0});
    };

    const int saturation = qRound(screen.picker().color().hsvSaturationF() * 100);
    holdLeft(5);
    // Five repeats and the first press make six steps. The default #167A45 has a saturation of
    // (122 - 22) / 122, about 82 percent, so the hold ends at 76.
    EXPECT_EQ(qRound(screen.picker().color().hsvSaturationF() * 100), saturation - 6);
    const quint32 firstStep = storedDone();
    EXPECT_NE(firstStep, 0u) << "the first press is stored at once";
    EXPECT_NE(firstStep, screen.picker().color().rgba()) << "the repeats are not stored while the key is held";
    // This release is not a repeat, which is what ends the hold and stores the last colour.
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(storedDone(), screen.picker().color().rgba());

    holdLeft(3);
    // The second hold gets no release at all; losing the focus has to end it in its place.
    part("status-color-hue-slider")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(storedDone(), screen.picker().color().rgba()) << "leaving the part with the key held stores too";
}

// Through its accessible value a screen reader reads the hue and sets it, stored as a tap is; a
// value out of range is held to the slider's ends.
TEST_F(StatusColorSettingsScreenTest, AScreenReaderReadsAndSetsTheHueAsASlidersValue)
{
    // A full colour, whose stored RGB keeps every hue in whole degrees.
    controller.previewStatusColor("DONE", 0xFFFF0000);
    QAccessibleInterface* hue = QAccessible::queryAccessibleInterface(part("status-color-hue-slider"));
    ASSERT_NE(hue, nullptr);
    EXPECT_EQ(hue->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = hue->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 359);
    EXPECT_EQ(value->currentValue().toInt(), screen.picker().color().hsvHue());

    const QString storedBefore = storedText();
    value->setCurrentValue(200);
    EXPECT_EQ(screen.picker().color().hsvHue(), 200);
    EXPECT_EQ(value->currentValue().toInt(), 200);
    EXPECT_EQ(hue->text(QAccessible::Description), "200 degrees");
    EXPECT_NE(storedText(), storedBefore);
    // Unlike the arrow keys, which go round past red, a value set here stops at the end: 500 gives
    // 359 and not 140.
    value->setCurrentValue(500);
    EXPECT_EQ(screen.picker().color().hsvHue(), 359);

    // The spectrum's two values are read from its description; it offers no single value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(part("status-color-spectrum"))->valueInterface(), nullptr);
}

TEST_F(StatusColorSettingsScreenTest, EscapeAsksToClose)
{
    QSignalSpy close(&screen, &StatusColorSettingsScreen::closeRequested);
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(close.count(), 1);
}

// The contrast of the text in a chip's small pill against the pill: the pill is the colour most
// often met along the chip's middle row apart from the chip's own, and its text what lies within
// the pill's straight part.
double chipPillTextContrast(const QImage& grabbed)
{
    // RGB32 gives all pixels the same opaque form, so that equal colours compare equal as plain
    // numbers.
    const QImage chip = grabbed.convertToFormat(QImage::Format_RGB32);
    const int middle = chip.height() / 2;
    const QRgb chipFill = chip.pixel(chip.width() - 6, middle);
    QHash<QRgb, int> counts;
    // Starts a third of the way in, to leave out what the chip draws on its left, and stops where
    // the chip's fill was sampled.
    for (int x = chip.width() / 3; x < chip.width() - 6; ++x) {
        if (chip.pixel(x, middle) != chipFill) {
            ++counts[chip.pixel(x, middle)];
        }
    }
    // The chip's own fill is never counted, so it stands at 0 and the first other colour replaces
    // it; after that only a higher count wins.
    QRgb pill = chipFill;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(pill)) {
            pill = it.key();
        }
    }
    QRect pillBounds;
    for (int y = 0; y < chip.height(); ++y) {
        for (int x = chip.width() / 3; x < chip.width(); ++x) {
            if (chip.pixel(x, y) == pill) {
                // The first pixel united with the empty rectangle gives that pixel alone, and the
                // bounds grow from there.
                pillBounds |= QRect(x, y, 1, 1);
            }
        }
    }
    // Takes half the height off each end, where the rounded caps let the chip show through, and 2
    // pixels off the top and bottom. A pill of 60 by 20 leaves 40 by 16.
    const QRect straight = pillBounds.adjusted(pillBounds.height() / 2, 2, -pillBounds.height() / 2, -2);
    double strongest = 1;
    for (int y = straight.top(); y <= straight.bottom(); ++y) {
        for (int x = straight.left(); x <= straight.right(); ++x) {
            strongest = std::max(strongest, AppContrast::ratio(QColor(chip.pixel(x, y)), QColor(pill)));
        }
    }
    return strongest;
}

TEST_F(StatusColorSettingsScreenTest, TheChipsPillsReadInEveryThemeSelectedOrNot)
{
    // The screen is the parent and deletes it. Setting the theme on it restyles the screen, so the
    // same chips can be grabbed again for each theme.
    auto* appearance = new AppAppearance(&screen, AppThemeCatalog::fallbackTheme());
    for (const QuilloryThemeDefinition& definition : AppThemeCatalog::all()) {
        appearance->setTheme(definition.theme);
        // DONE is the selected status and OPEN is not, which covers both looks of a chip.
        for (const char* status : {"DONE", "OPEN"}) {
            SCOPED_TRACE(definition.label.toStdString() + " " + status);
            EXPECT_GE(chipPillTextContrast(chip(status)->grab().toImage()), AppContrast::textMinimum);
        }
    }
}

TEST(StatusColorEditorAreaTest, PickerBesideTheInspectorFrom760Pixels)
{
    struct Case {
        int width;
        bool sideBySide;
        int pickerWidth;
    };
    // 759 and 760 sit on either side of the switch. At 300 the picker cannot have its usual 360
    // and takes the full width.
    for (const Case& c : {Case{759, false, 360}, Case{760, true, 360}, Case{300, false, 300}}) {
        auto* picker = new StatusColorPicker;
        auto* inspector = new QWidget;
        StatusColorEditorArea area(picker, inspector);
        area.resize(c.width, 700);
        area.show();
        EXPECT_EQ(area.isSideBySide(), c.sideBySide) << c.width;
        EXPECT_EQ(picker->width(), c.pickerWidth) << c.width;
        if (c.sideBySide) {
            EXPECT_EQ(inspector->y(), picker->y()) << c.width;
            // QRect::right() is the last pixel inside, x + width - 1, so an inspector that touches
            // the picker without a gap passes too. The same goes for bottom() below.
            EXPECT_GE(inspector->x(), picker->geometry().right()) << c.width;
        } else {
            EXPECT_GE(inspector->y(), picker->geometry().bottom()) << c.width;
            EXPECT_EQ(inspector->x(), 0) << c.width;
        }
    }
}

} // namespace
} // namespace quillory
