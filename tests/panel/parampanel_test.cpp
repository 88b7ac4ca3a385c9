// The panel's rules through real widgets (offscreen), with message boxes recorded.
#include "app/mainwindow.h"
#include "tests/support/controls.h"
#include "panel/parampanel.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/tempdir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace rovi;
using namespace rovi::panel;

namespace {

// Members are built in declaration order, so the window is made after the temporary folder and the
// recorder, and p and c, which both read the window, come after it; each test gets its own fresh
// window.
class PanelFixture : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        // The window is made active and waited for, because focus changes and simulated keys only
        // reach widgets of an active window; an ASSERT failing here stops the test before its body
        // runs.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        // Processing events lets the focus-out of the widget being left, and any exit rule it
        // runs, finish before the test checks the result.
        QCoreApplication::processEvents();
    }

    // Opens the list the way a user does. A pick of zero or more chooses that row and confirms it
    // with Return; the default of -1 closes with Escape and changes nothing. Either way the list's
    // close-up rule runs.
    void OpenAndClose(RuleComboBox *box, int pick = -1)
    {
        box->showPopup();
        QCoreApplication::processEvents();
        if (pick >= 0) {
            // The row to choose is taken from the popup view's own model, column 0, so the Return
            // key confirms exactly that row.
            const QModelIndex index = box->view()->model()->index(pick, 0);
            box->view()->setCurrentIndex(index);
            QTest::keyClick(box->view(), Qt::Key_Return);
        } else {
            QTest::keyClick(box->view(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
    }

    // Its own folder, so the window reads no set.ini left in the working directory.
    test::TempDir dir;
    test::MessageRecorder recorder;
    MainWindow window;
    ParamPanel &p = *window.Panel();
    test::PanelControls c{&window};
};

} // namespace

TEST_F(PanelFixture, StartsInTheInitialStates)
{
    EXPECT_EQ(c.idAddress->text(), "1");
    EXPECT_TRUE(c.dipSwitchControl->isChecked());
    EXPECT_FALSE(c.wiegandFormat->isEnabled());
    EXPECT_EQ(c.wiegandFormat->currentIndex(), -1);
    EXPECT_EQ(c.serialFormat->currentText(), "标准格式");
    EXPECT_EQ(c.baudRate->currentText(), "9600");
    EXPECT_TRUE(c.externalPower->isChecked());
    // The power list holds 32 levels, indices 0 to 31, used again in the cascade test.
    EXPECT_EQ(c.powerLevel->count(), 32);
    EXPECT_EQ(c.continuousReread->text(), "连续重读");
    EXPECT_EQ(c.rereadUnit->currentText(), "秒");
    EXPECT_FALSE(c.sendTimeEnabled->isEnabled());
    EXPECT_EQ(c.sendTimeUnit->currentText(), "秒");
    for (RuleEdit *m : c.Mirrors())
        EXPECT_TRUE(m->text().isEmpty());
    EXPECT_EQ(window.findChild<QWidget *>("sendTimeMirror"), c.Mirror(Field::send_time));
    EXPECT_EQ(window.findChild<QWidget *>("wiegandSetButton"), c.SetButton(Field::wiegand));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PanelFixture, TypingIntoAnEmptiedIdBox)
{
    Focus(c.idAddress);
    // Backspace removes the only character, "1". The empty text fails to convert, so an error
    // titled with the window's title is recorded and the mirror is emptied.
    QTest::keyClick(c.idAddress, Qt::Key_Backspace); // deletes "1": the empty text does not parse
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "'' is not a valid integer value.");
    EXPECT_EQ(recorder.messages[0].title, "ROVI-2.4Didodezi");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(c.Mirror(Field::id_addr)->text().isEmpty());

    QTest::keyClick(c.idAddress, Qt::Key_2);
    // The mirror shows the number in two hex digits: 2 becomes 02, and 24 becomes 18 because 0x18
    // is 24.
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "02");
    QTest::keyClick(c.idAddress, Qt::Key_4);
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "18");
    // The text is now 241, above the limit of 240. A warning is recorded, the mirror keeps 18, and
    // the box keeps the focus with its whole text selected so the next key replaces it.
    QTest::keyClick(c.idAddress, Qt::Key_1);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, "数据在1到240之间");
    EXPECT_EQ(recorder.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "18");
    EXPECT_TRUE(c.idAddress->hasFocus());
    EXPECT_EQ(c.idAddress->selectedText(), "241");
}

TEST_F(PanelFixture, RadioAndListCascades)
{
    c.wiegandOutput->click();
    // The code follows the chosen format: 41 for the first format, and 45 for index 4, because
    // 0x41 plus 4 is 0x45.
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "41");
    EXPECT_TRUE(c.wiegandFormat->isEnabled());
    EXPECT_EQ(c.wiegandFormat->currentText(), "韦根26");
    OpenAndClose(c.wiegandFormat, 4);
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "45");
    c.dipSwitchControl->click();
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "01");
    EXPECT_FALSE(c.wiegandFormat->isEnabled());
    EXPECT_EQ(c.wiegandFormat->currentIndex(), -1);

    c.softwarePower->click();
    // The power code is 0x20 plus the level's index: index 0 (level "1") gives 20, and index 31
    // gives 3F. External power gives 01.
    EXPECT_EQ(c.Mirror(Field::power)->text(), "20");
    EXPECT_EQ(c.powerLevel->currentText(), "1");
    OpenAndClose(c.powerLevel, 31);
    EXPECT_EQ(c.Mirror(Field::power)->text(), "3F");
    c.externalPower->click();
    EXPECT_EQ(c.Mirror(Field::power)->text(), "01");
}

TEST_F(PanelFixture, ListsChangedByKeyboardAndBackspaceRunTheChangeRule)
{
    c.wiegandOutput->click();
    c.Mirror(Field::wiegand)->setText("77");
    Focus(c.wiegandFormat);
    // Down moves the format from index 0 to index 1 and overwrites the typed 77 with 42. Backspace
    // on the list also reruns the rule.
    QTest::keyClick(c.wiegandFormat, Qt::Key_Down);
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "42");
    c.Mirror(Field::wiegand)->setText("77");
    QTest::keyClick(c.wiegandFormat, Qt::Key_Backspace);
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "42");
    c.wiegandFormat->setCurrentIndex(3); // the program's selection runs no rule
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "42");
}

TEST_F(PanelFixture, CloseUpRulesOverwriteAHandTypedMirror)
{
    c.Mirror(Field::serial_fmt)->setText("77");
    // Even a list closed with Escape rewrites the mirror: the typed 77 becomes 01 for index 0.
    OpenAndClose(c.serialFormat); // closed without a change
    EXPECT_EQ(c.serialFormat->currentIndex(), 0);
    EXPECT_EQ(c.Mirror(Field::serial_fmt)->text(), "01");
    // Index 7 gives 08, the index plus one in hex.
    OpenAndClose(c.baudRate, 7);
    EXPECT_EQ(c.Mirror(Field::baud)->text(), "08");
    // A keyboard change with the list closed leaves the mirror as it was.
    c.Mirror(Field::baud)->setText("77");
    Focus(c.baudRate);
    // Up moves the baud list from index 7 to index 6, and for this list that runs no rule, unlike
    // the Wiegand list above.
    QTest::keyClick(c.baudRate, Qt::Key_Up);
    EXPECT_EQ(c.baudRate->currentText(), "57600");
    EXPECT_EQ(c.Mirror(Field::baud)->text(), "77");
}

TEST_F(PanelFixture, RereadAndSendTimeGroups)
{
    Focus(c.rereadTime);
    QTest::keyClicks(c.rereadTime, "0");
    // The number fills the low six bits, and mode and unit set the top two. Here 0 gives 40, 10
    // after the toggle gives 8A (0x80 plus 0x0A), and 60 with unit 0 gives FC (0xC0 plus 0x3C).
    EXPECT_EQ(c.Mirror(Field::reread)->text(), "40");
    c.continuousReread->click(); // empties the box and the mirror, caption follows
    EXPECT_EQ(c.continuousReread->text(), "离开重读");
    EXPECT_TRUE(c.rereadTime->text().isEmpty());
    EXPECT_TRUE(c.Mirror(Field::reread)->text().isEmpty());
    QTest::keyClicks(c.rereadTime, "10");
    EXPECT_EQ(c.Mirror(Field::reread)->text(), "8A");
    // Choosing a unit empties both the box and its mirror, so the time must be typed again.
    OpenAndClose(c.rereadUnit, 0);
    EXPECT_TRUE(c.rereadTime->text().isEmpty());
    EXPECT_TRUE(c.Mirror(Field::reread)->text().isEmpty());
    QTest::keyClicks(c.rereadTime, "60");
    EXPECT_EQ(c.Mirror(Field::reread)->text(), "FC");

    Focus(c.sendTime);
    QTest::keyClicks(c.sendTime, "5");
    EXPECT_EQ(c.Mirror(Field::send_time)->text(), "45");
    // Choosing unit 1 drops the 0x40 bit, so 5 gives 05 instead of 45.
    OpenAndClose(c.sendTimeUnit, 1);
    EXPECT_TRUE(c.sendTime->text().isEmpty());
    QTest::keyClicks(c.sendTime, "5");
    EXPECT_EQ(c.Mirror(Field::send_time)->text(), "05");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PanelFixture, DigitFilterDropsTypedCharactersButNotPastedText)
{
    Focus(c.rereadTime);
    QTest::keyClicks(c.rereadTime, "a1-");
    EXPECT_EQ(c.rereadTime->text(), "1");
    QApplication::clipboard()->setText("2");
    // The chord arrives as a key event whose text is a control character; the filter drops it, so
    // nothing is pasted.
    QTest::keyClick(c.rereadTime, Qt::Key_V, Qt::ControlModifier); // the chord types ^V: discarded
    EXPECT_EQ(c.rereadTime->text(), "1");
    QTest::keyClick(c.rereadTime, Qt::Key_Left); // keys that type nothing still work
    QTest::keyClick(c.rereadTime, Qt::Key_Delete);
    EXPECT_EQ(c.rereadTime->text(), "");

    QApplication::clipboard()->setText("-3");
    recorder.messages.clear();
    // paste() goes around the key filter, so a minus sign gets in and the range check reports it.
    c.rereadTime->paste(); // what the context menu's paste does
    EXPECT_EQ(c.rereadTime->text(), "-3");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "数据在0到60之间");

    QApplication::clipboard()->setText("12345678901");
    c.rereadTime->selectAll();
    c.rereadTime->paste();
    // Eleven digits overflow the conversion and count as zero, which gives the same 40 as typing
    // 0.
    EXPECT_EQ(c.Mirror(Field::reread)->text(), "40"); // overflow counts as zero time
}

// Ctrl+A selects a box's text, so typing 7 over 7 gives 7, not 77.
TEST_F(PanelFixture, CtrlASelectsTheTextSoTypingReplacesIt)
{
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{c.idAddress, c.rereadTime}) {
        box->setText("7");
        Focus(box);
        // With the cursor at the end, a plain typed 7 would give 77; Ctrl+A must select the text
        // first.
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "7");
        EXPECT_EQ(box->text(), "7") << box->objectName().toStdString();
    }
}

namespace {

// Delivers text as a finished input-method commit, with no key events, as a system input method
// sends it.
void Commit(QWidget *box, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

} // namespace

TEST_F(PanelFixture, MirrorsHoldTwoCharactersHoweverTextEnters)
{
    Focus(c.Mirror(Field::ctrl));
    QTest::keyClicks(c.Mirror(Field::ctrl), "ABC");
    // Three typed, pasted or committed characters are all cut to two: ABC becomes AB, and 123
    // becomes 12.
    EXPECT_EQ(c.Mirror(Field::ctrl)->text(), "AB");
    c.Mirror(Field::id_addr)->clear();
    QApplication::clipboard()->setText("123");
    c.Mirror(Field::id_addr)->paste(); // Ctrl+V and the context menu alike
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "12");
    c.Mirror(Field::wiegand)->clear();
    Commit(c.Mirror(Field::wiegand), "ABCD");
    EXPECT_EQ(c.Mirror(Field::wiegand)->text(), "AB");
}

TEST_F(PanelFixture, InputMethodTextPassesTheDigitFilter)
{
    Focus(c.rereadTime);
    c.rereadTime->clear();
    // The filter keeps only digit characters: the Chinese numeral and the letter are dropped, and
    // "1五2" keeps 12.
    Commit(c.rereadTime, "五a");
    EXPECT_EQ(c.rereadTime->text(), "");
    Commit(c.rereadTime, "1五2");
    EXPECT_EQ(c.rereadTime->text(), "12");
}

// The lists keep their fixed size closed; opened, every item shows whole,
// whichever style draws them (Windows' own drops a list only as wide as its
// box) and however large the desktop's font.
TEST_F(PanelFixture, AnOpenedListIsAsWideAsItsLongestItem)
{
    QFont large = window.font();
    // A larger pixel size makes the item texts wider than the boxes' fixed closed width.
    large.setPixelSize(18);
    for (const char *style_name : {"windows", "fusion"}) {
        SCOPED_TRACE(style_name);
        // The style is owned here and freed at the end of each pass, so every box is given its
        // default style back first, at 707.
        std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(style_name)));
        ASSERT_TRUE(style);
        for (RuleComboBox *box : {c.serialFormat, c.wiegandFormat, c.rereadUnit}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const QRect closed = box->geometry();
            box->setStyle(style.get());
            box->setFont(large);
            box->showPopup();
            QCoreApplication::processEvents();
            const QAbstractItemView *list = box->view();
            for (int row = 0; row < box->count(); ++row)
                EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(box->itemText(row)))
                    << box->itemText(row).toStdString();
            box->hidePopup();
            QCoreApplication::processEvents();
            box->setStyle(nullptr);
            // A larger font and an opened list leave the closed box's size unchanged.
            EXPECT_EQ(box->geometry(), closed);
        }
    }
}

TEST_F(PanelFixture, AltToTheMenuBarIsNoExit)
{
    Focus(c.rereadTime);
    // 99 is out of this box's range, so any exit rule that ran would report it.
    c.rereadTime->setText("99");
    recorder.messages.clear();
    window.menuBar()->setFocus(Qt::MenuBarFocusReason); // what pressing Alt does
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.menuBar()->hasFocus()); // the focus did move
    // Moving focus to the menu bar runs no exit rule: no message, and the text stays.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(c.rereadTime->text(), "99"); // and the box was left as it was
}

// A click on another box or a button while an exit rule refuses the text:
// the move is cancelled, the target's own exit rule does not run, and the
// button is neither left pressed nor clicked by the release.
TEST_F(PanelFixture, ACancelledFocusMoveRunsNoRuleOfItsTarget)
{
    Focus(c.idAddress);
    // The ID box holds a valid 5 before it is left, so only the reread box's rule can refuse.
    c.idAddress->setText("5");
    Focus(c.rereadTime);
    c.Mirror(Field::id_addr)->setText("77");
    // 99 breaks the 0 to 60 rule of the box that has the focus.
    c.rereadTime->setText("99");
    recorder.messages.clear();
    QTest::mouseClick(c.idAddress, Qt::LeftButton);
    // Exactly one message is recorded, that of the reread box, so no rule of the click's target
    // also ran.
    ASSERT_EQ(recorder.Texts(), QStringList{"请填写数据0到60之间的数据"});
    EXPECT_TRUE(c.rereadTime->hasFocus());
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "77"); // idAddress's exit rule would have written 05

    recorder.messages.clear();
    QSignalSpy clicked(c.SetButton(Field::id_addr), &QPushButton::clicked);
    // The press alone tries to take the focus. The refusal is recorded at once and the button is
    // not left pressed.
    QTest::mousePress(c.SetButton(Field::id_addr), Qt::LeftButton);
    EXPECT_EQ(recorder.Texts(), QStringList{"请填写数据0到60之间的数据"});
    EXPECT_TRUE(c.rereadTime->hasFocus());
    EXPECT_FALSE(c.SetButton(Field::id_addr)->isDown());
    QTest::mouseRelease(c.SetButton(Field::id_addr), Qt::LeftButton);
    // Because the press was cancelled, the release does not count as a click.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(c.SetButton(Field::id_addr)->isDown());
}

// Leaving a box whose text its exit rule refuses: the rule's message, and
// the focus stays. Each row puts its text in, leaves, then puts a valid text
// back so the next row starts free.
TEST_F(PanelFixture, ExitRulesShowTheirMessageAndKeepTheFocus)
{
    // Each row gives a trace name, the box under test, how text enters it, the expected message,
    // and a valid text to restore.
    const struct {
        const char *name;
        RuleEdit *box;
        std::function<void(RuleEdit *)> enter;
        const char *message;
        const char *valid;
    } rows[] = {
        {"send time 61", c.sendTime, [](RuleEdit *b) { b->setText("61"); }, "请填写数据1到60之间的数据", "6"},
        {"ID 300", c.idAddress, [](RuleEdit *b) { b->setText("300"); }, "数据在1到240之间", "5"},
        {"ID x, pasted", c.idAddress,
         [](RuleEdit *b) {
             QApplication::clipboard()->setText("x");
             b->selectAll();
             b->paste(); // the change rule reports the conversion error
         },
         "数据格式不对", "5"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Focus(row.box);
        row.enter(row.box);
        recorder.messages.clear();
        // Moving the focus to the ID mirror leaves the box, and that runs the box's exit rule.
        Focus(c.Mirror(Field::id_addr)); // the exit rule runs
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, row.message);
        EXPECT_TRUE(row.box->hasFocus());
        // A valid text is put back while the box still has the focus, so the next row's Focus call
        // can leave it without a message.
        row.box->setText(row.valid);
        recorder.messages.clear();
    }
}

TEST_F(PanelFixture, ValidIdExitRewritesTheMirrorWithoutAMessage)
{
    Focus(c.idAddress);
    c.Mirror(Field::id_addr)->setText("77");
    Focus(c.Mirror(Field::wiegand));
    // Leaving the ID box with its starting 1 rewrites the typed 77 as 01. The focus moves on and
    // no message is shown.
    EXPECT_EQ(c.Mirror(Field::id_addr)->text(), "01");
    EXPECT_TRUE(c.Mirror(Field::wiegand)->hasFocus());
    EXPECT_TRUE(recorder.messages.empty());
}
