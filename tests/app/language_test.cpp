/*
 * Checks that every text the program shows follows the chosen language. EveryShownText builds one
 * EveryWindow, which is the main window beside each of its dialogs and the hex log's context menu,
 * and gathers test::ShownTexts for each. The Chinese test compares that list line by line with a
 * stored file. The English fixture switches the language before each test and back to Chinese
 * after it, because later tests read Chinese texts. ExpectCaptionsFit measures each caption
 * against its control's width, and the language menu and start-language tests check how the choice
 * is stored in set.ini and read back from it or from the locale.
 */
#include "app/aboutdialog.h"
#include "tests/support/window.h"
#include "app/batchsetupdialog.h"
#include "app/linetrouble.h"
#include "app/mainwindow.h"
#include "app/openadvice.h"
#include "app/readersearchdialog.h"
#include "app/startlanguage.h"
#include "base/appendfile.h"
#include "panel/logview.h"
#include "panel/mirrorrules.h"
#include "platform/linetypes.h"
#include "settings/portdialog.h"
#include "ui/captionroom.h"
#include "ui/messages.h"
#include "ui/translation.h"
#include "tests/support/files.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/showntexts.h"
#include "tests/support/tempdir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <fstream>

using namespace rovi;

namespace {

// The texts of the window, of each of its dialogs and of the logs' context
// menu, as a user can meet them.
// The window and, beside it, each of its dialogs and the logs' context menu.
struct EveryWindow {
    MainWindow window;
    settings::PortSettings port_settings;
    settings::PortDialog ports{&window, port_settings};
    AboutDialog about{&window};
    ReaderSearchDialog search{&window, QString(), 19200};
    BatchSetupDialog *batch = new BatchSetupDialog(*window.Panel(), &window); // the window owns it
    QMenu menu;
    // The menu is filled by the hex log's own context-menu code, so it holds the entries a user
    // would see on right-click.
    EveryWindow() { window.findChild<panel::LogView *>(QStringLiteral("hexLog"))->FillContextMenu(menu); }
    // This order fixes the order of the gathered lines, so reordering it breaks the comparison
    // with the stored Chinese list.
    std::vector<const QWidget *> All() const { return {&window, &ports, &about, &search, batch, &menu}; }
};

// With geometry false only the texts are listed, without where each control stands.
QStringList EveryShownText(bool geometry = true)
{
    EveryWindow windows;
    QStringList lines;
    for (const QWidget *w : windows.All())
        lines << test::ShownTexts(w, geometry);
    // The record file's default name holds today's date and the folder.
    lines.removeIf([](const QString &line) { return line.contains(QLatin1String("recordPath text: ")); });
    return lines;
}

} // namespace

// The Chinese window as it has always been: every text of every dialog, and
// where each control stands. ROVI_WRITE_SHOWN_TEXTS=FILE writes the list
// instead, for a deliberate change.
TEST(ChineseWindow, ShowsTheTextsItAlwaysShowed)
{
    QStringList lines = EveryShownText();
    // The trailing newline makes a written file end in one; reading it back with SkipEmptyParts
    // drops the empty piece after it.
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // With the variable set, the list is written to that path and the test returns without
    // comparing, so it passes in write mode.
    if (const QByteArray out = qgetenv("ROVI_WRITE_SHOWN_TEXTS"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QFile file(QStringLiteral(CHINESE_TEXTS_PATH));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Blank lines in the stored file are skipped, so they never count as expected lines.
    QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
#ifdef _WIN32
    // Under Wine's offscreen platform there are no fonts, and the parts Qt
    // sizes from the font (table headers) differ: the texts alone.
    const auto geometry = [](const QString &line) { return line.contains(QLatin1String(" geometry: ")); };
    lines.removeIf(geometry);
    expected.removeIf(geometry);
#endif
    // A count mismatch is reported but not fatal, so the common prefix is still compared and the
    // first differing line is named.
    EXPECT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
        ASSERT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
}

namespace {

// Looks for a UTF-16 unit in the CJK punctuation block, the CJK ideograph ranges or the fullwidth
// forms; a fullwidth colon alone, as in "数据位：8", counts.
bool HasChinese(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The window in English while a test runs; Chinese again after it.
class English : public ::testing::Test {
protected:
    // A failed switch stops the test here, before any text is checked in the wrong language.
    void SetUp() override { ASSERT_TRUE(UseLanguage(Language::English)); }
    // The switch back runs even when the test failed, so the tests after it still see Chinese.
    void TearDown() override { UseLanguage(Language::Chinese); }
};

} // namespace

TEST_F(English, NoTextOfTheWindowOrItsDialogsIsChinese)
{
    const QStringList lines = EveryShownText(false);
    // Guards against an empty or near-empty list passing the loop below without checking anything.
    ASSERT_GT(lines.size(), 150);
    for (const QString &line : lines) {
        // The language menu names itself and Chinese in both languages.
        if (line.endsWith(QStringLiteral("text: 语言 / Language")) || line.endsWith(QStringLiteral("text: 中文")))
            continue;
        EXPECT_FALSE(HasChinese(line)) << line.toStdString();
    }
    // One known English caption must appear at its full widget path, proving the translation
    // reached the settings page.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "mainWindow/clientArea/topPanel/pages/qt_tabwidget_stackedwidget/settingsPage/paramPanel/group1/queryButton text: "
        "Read settings")));
}

TEST_F(English, QtsOwnTextsFollow)
{
    // Qt's own strings, such as the standard OK button, are looked up in the QPlatformTheme
    // context, so they must switch along with the program's texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "OK");
    ASSERT_TRUE(UseLanguage(Language::Chinese));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "确定");
    ASSERT_TRUE(UseLanguage(Language::English));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "OK");
}

TEST_F(English, MessagesFromThePlainCodeAreEnglish)
{
    test::TempDir dir;
    std::string folder_refused;
    // Opening a folder as the record file fails, and the reason it gives is checked below with the
    // other texts.
    EXPECT_FALSE(AppendFile::Open(dir.Path().string(), &folder_refused));
    using Kind = OpenFailure::Kind;
    const std::string texts[] = {
        OpenFailureAdvice({Kind::Missing, ENOENT, "/dev/ttyUSB7", "", {}}),
        OpenFailureAdvice({Kind::Permission, EACCES, "/dev/ttyUSB7", "dialout", {}, "root"}),
        OpenFailureAdvice({Kind::Permission, EACCES, "/dev/ttyUSB7", "root", {}, "root", false}),
        OpenFailureAdvice({Kind::Busy, EBUSY, "/dev/ttyUSB7", "", {{42, "minicom"}, {43, "cat"}}}),
        OpenFailureAdvice({Kind::Busy, EBUSY, "/dev/ttyUSB7", "", {}}),
        OpenFailureAdvice({Kind::Other, EIO, "/dev/ttyUSB7", "", {}}),
        LineErrorLogLine(LineError::Framing | LineError::Parity | LineError::Break | LineError::Overrun |
                         LineError::InputOverflow),
        LineErrorLogLine(0),
        LineErrorHint(LineError::Break),
        LineErrorHint(0),
        Translated("LineTrouble", kCarrierHint),
        Translated("LineTrouble", kCarrierLogLine),
        settings::StatusSummary(settings::PortSettings{}),
        folder_refused,
        MessageSlot::LaterLine(3).toStdString(),
    };
    // Each text must be non-empty as well, since an empty string would pass the Chinese check.
    for (const std::string &text : texts) {
        EXPECT_FALSE(HasChinese(QString::fromStdString(text))) << text;
        EXPECT_FALSE(text.empty());
    }
    // A default PortSettings gives this exact summary, fixing its English wording.
    EXPECT_EQ(settings::StatusSummary(settings::PortSettings{}), "Port COM1, 9600 baud, no parity, 8 data bits, 1 stop bit");
}

TEST_F(English, ThePanelsRuleMessagesAreEnglish)
{
    test::MessageRecorder recorder;
    MainWindow window;
    auto *id = window.findChild<QLineEdit *>(QStringLiteral("idAddress"));
    // Setting the text alone brings the panel's rule message, with no click needed.
    id->setText(QStringLiteral("241"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Enter a value from 1 to 240");
}

namespace {

// Each caption against the room its control gives it.
void ExpectCaptionsFit(const QWidget *root)
{
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // Skips widgets in another top-level window, widgets hidden within this one, and Qt's
        // internal children named "qt_…".
        if (w->window() != root->window() || !w->isVisibleTo(root->window()) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const std::string where = test::PathOf(w, root).toStdString();
        if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty()) {
            EXPECT_LE(CaptionWidth(*b), b->width()) << where << " " << b->text().toStdString();
        }
        // Word-wrapped labels can grow in height, so only single-line labels are measured.
        if (auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << where << " " << l->text().toStdString();
        }
        if (auto *g = qobject_cast<const QGroupBox *>(w); g && !g->title().isEmpty()) {
            // The group title's advance plus 8 pixels must fit within the box width.
            EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 8, g->width())
                << where << " " << g->title().toStdString();
        }
        // Only fixed lists are measured; an editable combo shows the user's own text.
        if (auto *c = qobject_cast<const QComboBox *>(w); c && !c->isEditable()) {
            // Every item is measured, not just the current one, since any of them can be the one
            // shown while the list is closed.
            for (int i = 0; i < c->count(); ++i) {
                // What the closed list shows: the item beside the arrow.
                QStyleOptionComboBox option;
                option.initFrom(c);
                // The room is the edit field beside the arrow, not the whole combo box.
                const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
                EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)), room.width())
                    << where << " " << c->itemText(i).toStdString();
            }
        }
    }
}

} // namespace

TEST_F(English, EveryCaptionFitsTheFixedLayout)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine's offscreen platform has no fonts to measure captions with";
#endif
    EveryWindow windows;
    for (const QWidget *w : windows.All()) {
        // A dialog laid out by a layout is measured as it is shown.
        if (w->layout())
            w->layout()->activate();
        ExpectCaptionsFit(w);
    }
    // Each other page of the window as it is shown when chosen.
    windows.window.show();
    auto *pages = windows.window.findChild<QTabWidget *>(QStringLiteral("pages"));
    // Page 0 was already measured with the window above, so this starts at 1.
    for (int page = 1; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // Lets the chosen page be laid out before its widths are read.
        QCoreApplication::processEvents();
        ExpectCaptionsFit(pages->widget(page));
    }
    pages->setCurrentIndex(0);
    // The reread box says its other mode when checked.
    windows.window.findChild<QCheckBox *>(QStringLiteral("continuousReread"))->setChecked(true);
    ExpectCaptionsFit(&windows.window);
}

TEST(LanguageMenu, SwitchesTheWindowAtOnceAndStoresTheChoice)
{
    test::TempDir dir;
    // A set.ini another program wrote: GBK keys, CRLF, a section of its own.
    const std::string before = "[comset]\r\n\xB4\xAE\xBF\xDA=COM3\r\nreconnect=0\r\n[other]\r\nkeep=1\r\n";
    // The file is written relative to the current directory, where the window reads and writes
    // set.ini.
    std::ofstream("set.ini", std::ios::binary) << before;
    MainWindow window;
    // Opening the batch dialog creates its start button, so its caption can be checked through the
    // switch.
    window.ShowBatchSetup();
    auto *query = window.findChild<QPushButton *>(QStringLiteral("queryButton"));
    auto *start = window.BatchSetup()->findChild<QPushButton *>(QStringLiteral("startButton"));
    ASSERT_EQ(query->text(), "查看参数");
    window.SetReconnect(false); // nothing watches for the port
    window.Link().SetPortName("COM3");
    // Puts a disconnected status in place, so the test can check it is said again in the new
    // language.
    window.OnHungUp();
    ASSERT_EQ(window.StatusText(), "串口:COM3 已断开");

    test::MenuAction(window, "englishAction")->trigger();
    QCoreApplication::processEvents(); // the change reaches every window as a posted event
    EXPECT_EQ(query->text(), "Read settings");
    EXPECT_EQ(start->text(), "Start");
    EXPECT_EQ(window.StatusText(), "Port COM3 disconnected"); // said again
    EXPECT_EQ(window.menuBar()->actions().front()->text(), "Connection");
    EXPECT_TRUE(test::MenuAction(window, "englishAction")->isChecked());
    // The language key is appended at the end of [comset], before [other]; every other byte and
    // each CRLF stays as it was.
    const std::string english = "[comset]\r\n\xB4\xAE\xBF\xDA=COM3\r\nreconnect=0\r\nlanguage=en\r\n[other]\r\nkeep=1\r\n";
    EXPECT_EQ(test::ReadAll("set.ini"), english);

    test::MenuAction(window, "chineseAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(query->text(), "查看参数");
    EXPECT_EQ(start->text(), "开始");
    EXPECT_EQ(window.StatusText(), "串口:COM3 已断开");
    EXPECT_EQ(window.menuBar()->actions().front()->text(), "通讯设置");
    EXPECT_TRUE(test::MenuAction(window, "chineseAction")->isChecked());
    std::string chinese = english;
    // 11 is the length of "language=en", so only that key's value changes.
    chinese.replace(chinese.find("language=en"), 11, "language=zh");
    EXPECT_EQ(test::ReadAll("set.ini"), chinese);
    // Reading the stored file back must give Chinese, the same choice the menu made.
    EXPECT_EQ(settings::LoadStoredSettings("set.ini").options.language, Language::Chinese);
}

// A page's lists shown first in Chinese still fit their texts in English.
TEST(LanguageMenu, ThePagesListsFitTheirTextsAfterASwitch)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine's offscreen platform has no fonts to measure captions with";
#endif
    test::TempDir dir;
    MainWindow window;
    window.show();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pages"));
    // Each page is shown once in Chinese first, so its lists are laid out for the Chinese texts
    // before the switch.
    for (int page = 1; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    test::MenuAction(window, "englishAction")->trigger();
    QCoreApplication::processEvents();
    // After the switch each page is shown again and measured, so the lists must have resized for
    // the English texts.
    for (int page = 1; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        ExpectCaptionsFit(pages->widget(page));
    }
    test::MenuAction(window, "chineseAction")->trigger(); // the tests after this one read Chinese
    QCoreApplication::processEvents();
}

#ifndef _WIN32
// The language the program starts in: set.ini's choice, else the locale
// (LC_ALL, then LC_MESSAGES, then LANG).
TEST(StartLanguage, TheChoiceInSetIniElseTheLocale)
{
    struct Environment {
        const char *lc_all, *lc_messages, *lang;
    };
    const struct {
        const char *ini; // nullptr: no set.ini
        Environment env;
        Language expected;
    } rows[] = {
        {nullptr, {nullptr, nullptr, "en_US.UTF-8"}, Language::English},
        {nullptr, {nullptr, nullptr, "zh_CN.UTF-8"}, Language::Chinese},
        {nullptr, {nullptr, nullptr, "C"}, Language::Chinese},
        {nullptr, {nullptr, nullptr, nullptr}, Language::Chinese},
        {nullptr, {"zh_CN.UTF-8", nullptr, "en_US.UTF-8"}, Language::Chinese},
        {nullptr, {nullptr, "de_DE.UTF-8", "zh_CN.UTF-8"}, Language::English},
        {nullptr, {"", nullptr, "en_GB.UTF-8"}, Language::English}, // an empty variable is not set
        {"[comset]\r\nlanguage=zh\r\n", {nullptr, nullptr, "en_US.UTF-8"}, Language::Chinese},
        {"[comset]\r\nlanguage=en\r\n", {nullptr, nullptr, "C"}, Language::English},
        {"[comset]\r\nlanguage=xx\r\n", {nullptr, nullptr, "en_US.UTF-8"}, Language::English},
    };
    // Listed in the order the locale is consulted: LC_ALL, then LC_MESSAGES, then LANG.
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The caller's values are kept and restored after the rows, so later tests see the environment
    // they started with.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char *v = std::getenv(names[i]))
            saved[i] = v;
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.ini ? row.ini : "no set.ini") + " LANG=" + (row.env.lang ? row.env.lang : "-"));
        // A fresh folder for each row, so an earlier row's set.ini cannot decide a later one.
        test::TempDir dir;
        if (row.ini)
            std::ofstream("set.ini", std::ios::binary) << row.ini;
        const char *values[] = {row.env.lc_all, row.env.lc_messages, row.env.lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        // Rows with "C" or no locale give Chinese, and an unknown stored language ("xx") falls
        // back to the locale, here English.
        EXPECT_EQ(StartLanguage(), row.expected);
    }
    for (int i = 0; i < 3; ++i)
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}
#endif
