/*
 * Tests of the application shell: the period rule of error texts and RunHandler's report of a
 * thrown error, the main window's menus, pages, status bar, accessible texts and the size it keeps
 * in set.ini, the about box, and Qt's own strings in Chinese. Shown messages are read back from a
 * MessageRecorder rather than from the screen. Tests that may read or write set.ini run inside a
 * TempDir, so each starts with no stored settings and leaves none behind.
 */
#include "ui/messages.h"
#include "tests/support/window.h"
#include "ui/translation.h"
#include "tests/support/controls.h"
#include "app/aboutdialog.h"
#include "app/mainwindow.h"
#include "panel/logview.h"
#include "panel/parampanel.h"
#include "base/exception.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/tempdir.h"
#include "settings/tooloptions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using namespace rovi;

// A period is added only when the last character compares greater than '.': "value" ends in 'e',
// "set.ini" in 'i' and the Chinese text in a character far above it, so each gains one; text
// already ending in '.' or in '-' is left alone, and empty text stays empty.
TEST(ErrorReport, AddsAPeriodOnlyAfterACharacterSortingAfterIt)
{
    EXPECT_EQ(ErrorReportText("'' is not a valid integer value"), "'' is not a valid integer value.");
    EXPECT_EQ(ErrorReportText("Unable to write to .\\set.ini"), "Unable to write to .\\set.ini.");
    EXPECT_EQ(ErrorReportText("done."), "done.");
    EXPECT_EQ(ErrorReportText("a-"), "a-"); // '-' sorts before '.'
    EXPECT_EQ(ErrorReportText("无法创建事件"), "无法创建事件.");
    EXPECT_EQ(ErrorReportText(""), "");
}

TEST(RunHandler, ShowsTheErrorAndKeepsWhatWasDone)
{
    test::MessageRecorder recorder;
    int done = 0;
    // The throw ends the callable after the first increment, so the second never runs; RunHandler
    // catches the error and reports it as one error message captioned with the window title, its
    // text passed through the same period rule.
    RunHandler(nullptr, [&] {
        ++done;
        throw ConversionError("'G1' is not a valid integer value");
        ++done;
    });
    EXPECT_EQ(done, 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "'G1' is not a valid integer value.");
    EXPECT_EQ(recorder.messages[0].title, "ROVI-2.4Didodezi");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
}

TEST(MainWindow, ClientAreaMenuTabAndStatusBar)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "ROVI-2.4Didodezi");
    // The client area is checked rather than the window, whose frame and menu bar add to its size.
    EXPECT_EQ(window.centralWidget()->size(), QSize(792, 546));
    // The opening size is the floor the window can't be shrunk below, while the larger maximum
    // width lets it grow.
    EXPECT_EQ(window.minimumSize(), window.size()); // it opens at its smallest
    EXPECT_GT(window.maximumWidth(), window.width());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList menus;
    for (QAction *a : window.menuBar()->actions())
        menus << a->text();
    // The original two menus, and the record, profile and language menus between them.
    EXPECT_EQ(menus, (QStringList{"通讯设置", "记录", "参数", "语言 / Language", "帮助"}));
    EXPECT_EQ(test::MenuAction(window, "portSettingsAction")->text(), "COM设置");
    EXPECT_EQ(test::MenuAction(window, "openPortAction")->text(), "打开COM口");
    EXPECT_EQ(test::MenuAction(window, "closePortAction")->text(), "关闭COM口");
    EXPECT_EQ(test::MenuAction(window, "aboutAction")->text(), "关于");
    EXPECT_EQ(test::MenuAction(window, "reconnectAction")->text(), "断线自动重连");
    EXPECT_TRUE(test::MenuAction(window, "reconnectAction")->isChecked());
    EXPECT_EQ(test::MenuAction(window, "saveLogAction")->text(), "保存记录…");
    EXPECT_FALSE(test::MenuAction(window, "logFileAction")->isChecked());
    EXPECT_FALSE(test::MenuAction(window, "timestampsAction")->isChecked());
    auto *pages = window.findChild<QTabWidget *>("pages");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 4); // F1, and the card test, the power sweep and the protocol view beside it
    EXPECT_EQ(pages->tabText(0), "F1");
    EXPECT_EQ(pages->currentIndex(), 0);
    auto *status = window.findChild<QStatusBar *>("statusBar");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(window.findChild<QLabel *>("statusPanel0")->width(), 500);
    EXPECT_EQ(window.findChild<QLabel *>("statusPanel1")->width(), 50);
    window.SetStatusText("串口:COM1");
    // The text goes to the first panel; the second stays empty.
    EXPECT_EQ(window.findChild<QLabel *>("statusPanel0")->text(), "串口:COM1");
    EXPECT_TRUE(window.findChild<QLabel *>("statusPanel1")->text().isEmpty());
    // Every named button, line edit, list box or LogView, other than Qt's internal "qt_" children,
    // must give a screen reader either a name or a description.
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || dynamic_cast<panel::LogView *>(w);
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty() && a->text(QAccessible::Description).isEmpty())
                << w->objectName().toStdString();
        }
    }
}

// A larger window gives its room to the pages and the logs, with the
// buttons and the counter kept at the right edge; the size it was closed
// at comes back at the next start.
TEST(MainWindow, ALargerWindowGivesItsRoomToThePagesAndLogsAndComesBackAtThatSize)
{
    test::TempDir dir;
    const QSize more(300, 200);
    QSize grown;
    {
        MainWindow window;
        // The TempDir holds no set.ini yet, so the window shows at its first size.
        window.show(); // reads set.ini: no size kept yet
        auto *pages = window.findChild<QTabWidget *>("pages");
        auto *sweep = window.findChild<QWidget *>("powerSweepPage");
        auto *chart = window.findChild<QWidget *>("sweepChart");
        auto *hex_log = window.findChild<QWidget *>("hexLog");
        auto *text_log = window.findChild<QWidget *>("textLog");
        auto *counter = window.findChild<QWidget *>("receiveCounter");
        auto *status = window.findChild<QStatusBar *>("statusBar");
        pages->setCurrentWidget(sweep);
        // Lets the page switch and layout take effect before the widths are measured.
        QCoreApplication::processEvents();
        const int chart_width = chart->width();
        const int hex_width = hex_log->width();
        const int text_width = text_log->width();
        // The counter's distance from the right edge of the client area; its being unchanged after
        // the resize shows the counter moved with that edge.
        const int counter_to_edge = window.centralWidget()->width() - counter->mapTo(window.centralWidget(), QPoint()).x();
        const int logs_height = hex_log->height();

        // Kept outside the block to compare with what the closed window stored.
        grown = window.size() + more;
        window.resize(grown);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.centralWidget()->size(), QSize(792, 546) + more);
        EXPECT_EQ(pages->width(), 792 + more.width());
        // The chart takes more than half of the 300 extra pixels of width.
        EXPECT_GT(chart->width(), chart_width + more.width() / 2);
        // The two logs share all 300 extra pixels between them, and each gets some.
        EXPECT_EQ(hex_log->width() + text_log->width(), hex_width + text_width + more.width());
        EXPECT_GT(hex_log->width(), hex_width);
        EXPECT_GT(text_log->width(), text_width);
        // The logs get half of the 200 extra pixels of height, 100, and stay equal in height.
        EXPECT_EQ(hex_log->height(), logs_height + more.height() / 2);
        EXPECT_EQ(text_log->height(), hex_log->height());
        EXPECT_EQ(window.centralWidget()->width() - counter->mapTo(window.centralWidget(), QPoint()).x(), counter_to_edge);
        // The status bar still ends on the client area's last row.
        EXPECT_EQ(status->geometry().bottom(), window.centralWidget()->height() - 1);
        // The first status panel takes all the added width; the second keeps 50.
        EXPECT_EQ(window.findChild<QLabel *>("statusPanel0")->width(), 500 + more.width());
        // Closing stores the size; the block's end destroys the window before set.ini is read.
        window.close();
    }
    const settings::WindowSize kept = settings::LoadStoredSettings("set.ini").options.window;
    EXPECT_EQ(QSize(kept.width, kept.height), grown);
    EXPECT_FALSE(kept.maximized);
    MainWindow again;
    again.show();
    // No larger than the screen it opens on (the offscreen screen is 800 wide).
    EXPECT_EQ(again.size(), grown.boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    // Opening taller than its minimum shows the stored size was used, not the first size.
    EXPECT_GT(again.height(), again.minimumHeight());
    // Closed untouched on the smaller screen: the size kept stays the larger one.
    again.close();
    // The width read back is the grown one, not the smaller size this window had on screen.
    EXPECT_EQ(settings::LoadStoredSettings("set.ini").options.window.width, grown.width());
}

// Closing a window that was never resized writes nothing.
TEST(MainWindow, AWindowAtItsFirstSizeKeepsNoSize)
{
    test::TempDir dir;
    {
        MainWindow window;
        window.show();
        window.close();
    }
    // No set.ini exists at all after an unresized window closes.
    EXPECT_FALSE(std::filesystem::exists("set.ini"));
}

// What a screen reader (or UI automation) reads: the status text itself,
// each list's current value, and what each box is.
TEST(MainWindow, AScreenReaderHearsTheStatusTheListsValuesAndTheBoxesNames)
{
    MainWindow window;
    // Reads one accessible text of a widget through its QAccessibleInterface.
    auto text = [](QWidget *w, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(w)->text(t); };
    auto *status = window.findChild<QLabel *>("statusPanel0");
    window.SetStatusText("串口:COM1 波特率:9600 无校验 数据位：8 停止位：1");
    EXPECT_EQ(text(status, QAccessible::Name), "串口:COM1 波特率:9600 无校验 数据位：8 停止位：1");
    EXPECT_EQ(text(status, QAccessible::Description), "串口状态");


    test::PanelControls c{&window};
    // Values are chosen first so each list's accessible value can be checked against its shown
    // text.
    c.wiegandOutput->setChecked(true);
    c.wiegandFormat->setCurrentIndex(1);
    c.softwarePower->setChecked(true);
    c.powerLevel->setCurrentIndex(4);
    c.baudRate->setCurrentIndex(7);
    const std::pair<QComboBox *, QString> lists[] = {
        {c.wiegandFormat, "韦根34"}, {c.powerLevel, "5"}, {c.baudRate, "115200"}};
    for (const auto &[list, value] : lists) {
        EXPECT_EQ(text(list, QAccessible::Value), value) << list->objectName().toStdString();
#ifdef _WIN32
        // UI Automation reads a list's name and value apart: the name is its label.
        EXPECT_FALSE(text(list, QAccessible::Name).trimmed().isEmpty()) << list->objectName().toStdString();
#else
        // Qt on Linux names a list by its value, as screen readers there expect.
        EXPECT_EQ(text(list, QAccessible::Name), value) << list->objectName().toStdString();
#endif
        EXPECT_FALSE(text(list, QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(text(c.wiegandFormat, QAccessible::Description), "韦根格式 格式");

    // A line edit is named by its label with a suffix, and its value is the text in it.
    EXPECT_EQ(text(c.idAddress, QAccessible::Name), "ID地址 数值");
    EXPECT_EQ(text(c.idAddress, QAccessible::Value), "1");
    // A field's hexadecimal mirror gets its own name, built from the field's label.
    EXPECT_EQ(text(c.Mirror(Field::wiegand), QAccessible::Name), "韦根格式 十六进制");
}

TEST(AboutBox, CaptionSizeAndVersion)
{
    AboutDialog about(nullptr);
    EXPECT_EQ(about.windowTitle(), "关于");
    // The about box opens at a fixed size.
    EXPECT_EQ(about.size(), QSize(420, 276));
    EXPECT_EQ(about.findChild<QLabel *>("versionLabel")->text(), QStringLiteral("版本号：V") + ROVI_VERSION);
}

// 关于 opens the about box as a modal dialog of the window.
TEST(AboutBox, TheMenuItemOpensItModalOverTheWindow)
{
    MainWindow window;
    window.show();
    QString title;
    bool modal = false;
    QWidget *parent = nullptr;
    // A zero timer fires only once the modal box's own event loop runs inside trigger(); it
    // records the box and closes it so trigger() can return, and if no modal widget is active the
    // fields keep their defaults and the checks below fail.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        title = box->windowTitle();
        modal = box->isModal();
        parent = box->parentWidget();
        box->close();
    });
    test::MenuAction(window, "aboutAction")->trigger(); // returns when the box has closed
    EXPECT_EQ(title, "关于");
    EXPECT_TRUE(modal);
    EXPECT_EQ(parent, &window);
}

TEST(Translation, QtsOwnButtonsReadInChinese)
{
    // Loading the Chinese translation must succeed before Qt's own button and menu strings read in
    // Chinese.
    ASSERT_TRUE(UseLanguage(Language::Chinese));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "确定");
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Paste"), "粘贴(&P)");
}
