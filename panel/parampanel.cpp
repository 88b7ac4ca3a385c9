/*
 * Builds the parameter panel's eight setting groups side by side, places each group's controls at
 * fixed positions inside its group, and gives every group a hex mirror and a set button indexed by
 * Field. One retranslation callback writes all captions, list item texts and accessible names,
 * then refits the button captions into the rectangles they had at construction and redraws the
 * origin label. Connect runs last and routes the buttons to the panel's request signals and each
 * control's edit, exit, close-up or toggle to a rule handler that rewrites its group's mirror. A
 * mirror's own text change counts as a user edit only while writing_ is false.
 */
#include "parampanel.h"

#include "mirrorrules.h"

#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/baudrateitems.h"
#include "ui/captionroom.h"
#include "ui/dialogframe.h"
#include "ui/retranslate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>
#include <vector>

namespace rovi::panel {

namespace {

// Left edges of the eight groups, indexed by group number in MakeGroup: with a width of 90 they
// step 95 apart (9, 104, …, 579), leaving gaps of 5, except the last step, which is 96.
constexpr int kGroupLeft[8] = {9, 104, 199, 294, 389, 484, 579, 675};
constexpr int kGroupTop = 10;
constexpr int kGroupWidth = 90;
constexpr int kGroupHeight = 320;
// These rectangles are in each group's own coordinates. In the 320-high group the mirror spans y
// 262 to 283 and the set button y 289 to 314.
const QRect kMirrorRect(16, 262, 60, 21);
const QRect kSetButtonRect(16, 289, 60, 25);
// Kept as a constant so ShowRereadMode can refit the check box's caption into the same room each
// time the caption changes.
const QRect kRereadModeRect(8, 30, 80, 20);

// The groups' captions, padded as the panel has always shown them, and
// their names (which the controls' accessible names begin with).
const char *const kGroupCaptions[8] = {
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "  基础设置  "), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "   ID地址   "),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "  韦根格式  "), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "  串口格式  "),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "   波特率   "), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "读卡距离调节"),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", " 防重读时间 "), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "  发送时间  ")};
// Indexed by group number here and by Field in GroupName and in the mirror loops, so the group
// order must match the Field order.
const char *const kGroupNames[8] = {
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "基础设置"), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "ID地址"),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "韦根格式"), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "串口格式"),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "波特率"), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "读卡距离调节"),
    QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "防重读时间"), QT_TRANSLATE_NOOP("rovi::panel::ParamPanel", "发送时间")};

// A list's items in place, its choice kept.
void SetItemTexts(QComboBox *box, const QStringList &texts)
{
    // Stops at the shorter of the two lists: extra texts are ignored, and extra items keep their
    // old text.
    for (int i = 0; i < texts.size() && i < box->count(); ++i)
        box->setItemText(i, texts[i]);
}

// A mirror rule's words (plain code keeps them in Chinese) as shown.
QString RuleWords(const std::string &words)
{
    // The MirrorRules context is looked up; with no translation loaded, Qt returns the given words
    // unchanged.
    return QCoreApplication::translate("MirrorRules", words.c_str());
}

// Items "1" to "32", so the item at index i reads i + 1.
QStringList LevelItems()
{
    QStringList list;
    for (int level = 1; level <= 32; ++level)
        list << QString::number(level);
    return list;
}

// Returns the same pointer with its concrete type, so each construction line can set the name and
// rectangle and still keep a typed control.
template <class W> W *Named(W *widget, const QString &name, const QRect &rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

// A list's accessible name is its current value (Qt on Linux names a list by
// it, and would hide it behind a set name), so a list says what it is in its
// description; every other control in its name.
void SayWhatItIs(QWidget *widget, const QString &words)
{
    // RuleComboBox lists take this branch; SetItemTexts is given them as QComboBox pointers, so
    // they are QComboBox subclasses.
    if (qobject_cast<QComboBox *>(widget))
        widget->setAccessibleDescription(words);
    else
        widget->setAccessibleName(words);
}

} // namespace

ParamPanel::ParamPanel(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("paramPanel"));
    // The retranslation lambda copies this array of eight pointers. The groups are children of the
    // panel, so the pointers stay valid as long as the panel does.
    QGroupBox *groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = MakeGroup(i);

    // All three basic-group buttons are 74 wide at x 8; they are placed at y 30, 80 and 130.
    auto button = [](QWidget *g, const char *name, int y) {
        return Named(new QPushButton(g), QString::fromLatin1(name), QRect(8, y, 74, 25));
    };
    factoryResetButton_ = button(groups[0], "factoryResetButton", 30);
    setAllButton_ = button(groups[0], "setAllButton", 80);
    queryButton_ = button(groups[0], "queryButton", 130);
    // Where the values came from, in the room below the buttons.
    originLabel_ = Named(new QLabel(groups[0]), QStringLiteral("panelOrigin"), QRect(4, 160, 82, 96));
    // Text is top-left aligned and wraps, so ShowOrigin's several lines stack from the top of the
    // 96-high room.
    originLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    originLabel_->setWordWrap(true);

    // Digits only, starting at "1". Connect has not run yet, so this setText triggers no rule and
    // writes no mirror.
    idAddress_ = Named(new RuleEdit(groups[1], RuleEdit::Filter::Digits), QStringLiteral("idAddress"), QRect(16, 60, 60, 21));
    idAddress_->setText(QStringLiteral("1"));

    auto *dipSwitchControl = Named(new QRadioButton(groups[2]), QStringLiteral("dipSwitchControl"), QRect(8, 30, 80, 20));
    auto *wiegandOutput = Named(new QRadioButton(groups[2]), QStringLiteral("wiegandOutput"), QRect(8, 60, 80, 20));
    // Five empty items, filled by the five Wiegand texts on retranslation; the two item counts
    // must agree.
    auto *wiegandFormat = Named(new RuleComboBox(groups[2], QStringList(5, QString())), QStringLiteral("wiegandFormat"),
                                QRect(8, 95, 74, 20));

    // Four empty items, matching the four serial format texts set on retranslation.
    serialFormat_ = Named(new RuleComboBox(groups[3], QStringList(4, QString())), QStringLiteral("serialFormat"),
                          QRect(4, 60, 82, 20));
    baudRate_ = Named(new RuleComboBox(groups[4], BaudRateItems()), QStringLiteral("baudRate"), QRect(8, 60, 74, 20));
    // Preselected before any report arrives; no rule is connected yet.
    baudRate_->setCurrentIndex(kFactoryBaudIndex);

    auto *externalPower = Named(new QRadioButton(groups[5]), QStringLiteral("externalPower"), QRect(8, 30, 80, 20));
    auto *softwarePower = Named(new QRadioButton(groups[5]), QStringLiteral("softwarePower"), QRect(8, 60, 80, 20));
    auto *powerLevel = Named(new RuleComboBox(groups[5], LevelItems()), QStringLiteral("powerLevel"), QRect(8, 95, 74, 20));

    // No caption is set here: ShowRereadMode writes it from the checked state on each
    // retranslation and each toggle.
    continuousReread_ = Named(new QCheckBox(groups[6]), QStringLiteral("continuousReread"), kRereadModeRect);
    rereadUnit_ = Named(new RuleComboBox(groups[6], QStringList(2, QString())), QStringLiteral("rereadUnit"),
                        QRect(8, 70, 74, 20));
    // Index 1 is the unit ApplyFields chooses for any reread unit other than minutes.
    rereadUnit_->setCurrentIndex(1);
    rereadTime_ = Named(new RuleEdit(groups[6], RuleEdit::Filter::Digits), QStringLiteral("rereadTime"), QRect(16, 110, 60, 21));

    sendTimeEnabled_ = Named(new QCheckBox(groups[7]), QStringLiteral("sendTimeEnabled"), QRect(8, 30, 80, 20));
    sendTimeEnabled_->setEnabled(false);
    sendTimeUnit_ = Named(new RuleComboBox(groups[7], QStringList(2, QString())), QStringLiteral("sendTimeUnit"),
                          QRect(8, 70, 74, 20));
    // Index 0 is the unit ApplyFields chooses for TimeUnitSend::seconds.
    sendTimeUnit_->setCurrentIndex(0);
    sendTime_ = Named(new RuleEdit(groups[7], RuleEdit::Filter::Digits), QStringLiteral("sendTime"), QRect(16, 110, 60, 21));

    const QFont mirror_font = SongFont(13);
    // Group i receives the mirror and set button of Field i, so kFieldCount must not exceed the
    // eight groups. Names come from FieldObjectName; for example, the baud field gives
    // baudRateMirror and baudRateSetButton.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const QString field = FieldObjectName(static_cast<Field>(i));
        RuleEdit *mirror = Named(new RuleEdit(groups[i], RuleEdit::Filter::None, 2), field + QStringLiteral("Mirror"),
                                 kMirrorRect);
        mirror->setFont(mirror_font);
        mirrors_[i] = mirror;
        QPushButton *set = Named(new QPushButton(groups[i]), field + QStringLiteral("SetButton"), kSetButtonRect);
        set->setFont(mirror_font);
        setButtons_[i] = set;
    }

    // Captions longer than the Chinese ones may take more of their group.
    QAbstractButton *const captioned[] = {factoryResetButton_, setAllButton_, queryButton_, dipSwitchControl, wiegandOutput,
                                          externalPower,       softwarePower};
    // Each button's rectangle is recorded once, before any caption exists, so every retranslation
    // refits from the original place rather than from the last fitted size.
    std::vector<std::pair<QAbstractButton *, QRect>> places;
    for (QAbstractButton *b : captioned)
        places.emplace_back(b, b->geometry());
    // The lambda captures copies of groups, places and the local control pointers. It sets the
    // visible texts first, then refits the captions and redraws the origin in the new language.
    Retranslated(this, [=, this] {
        QString name[8];
        for (int i = 0; i < 8; ++i) {
            // name[i] also prefixes the composite accessible names below, which join the group
            // name with a word such as a unit or time.
            name[i] = tr(kGroupNames[i]);
            groups[i]->setTitle(tr(kGroupCaptions[i]));
            groups[i]->setAccessibleName(name[i]);
        }
        const auto say = [](QAbstractButton *b, const QString &text) {
            b->setText(text);
            b->setAccessibleName(text);
        };
        say(factoryResetButton_, tr("出厂设置"));
        say(setAllButton_, tr("全部设置"));
        say(queryButton_, tr("查看参数"));
        SayWhatItIs(idAddress_, tr("%1 数值").arg(name[1]));
        say(dipSwitchControl, tr("拨码控制"));
        say(wiegandOutput, tr("韦根输出"));
        SetItemTexts(wiegandFormat, {tr("韦根26"), tr("韦根34"), tr("韦根36"), tr("韦根44"), tr("韦根禁止")});
        SayWhatItIs(wiegandFormat, tr("%1 格式").arg(name[2]));
        SetItemTexts(serialFormat_, {tr("标准格式"), tr("16进制卡号"), tr("10进制卡号"), tr("串口禁止")});
        SayWhatItIs(serialFormat_, name[3]);
        SayWhatItIs(baudRate_, name[4]);
        say(externalPower, tr("外部控制"));
        say(softwarePower, tr("软件控制"));
        SayWhatItIs(powerLevel, tr("%1 级别").arg(name[5]));
        // The reread caption depends on the checked state, so ShowRereadMode rather than a fixed
        // text supplies it.
        ShowRereadMode();
        SetItemTexts(rereadUnit_, {tr("分"), tr("秒")});
        SayWhatItIs(rereadUnit_, tr("%1 单位").arg(name[6]));
        SayWhatItIs(rereadTime_, tr("%1 时间").arg(name[6]));
        SayWhatItIs(sendTimeEnabled_, name[7]);
        SetItemTexts(sendTimeUnit_, {tr("秒"), tr("0.1秒")});
        SayWhatItIs(sendTimeUnit_, tr("%1 单位").arg(name[7]));
        SayWhatItIs(sendTime_, tr("%1 时间").arg(name[7]));
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            SayWhatItIs(mirrors_[i], tr("%1 十六进制").arg(name[i]));
            setButtons_[i]->setText(tr("设 置"));
            SayWhatItIs(setButtons_[i], tr("%1 设置").arg(name[i]));
        }
        // Refit only after every caption has its new text.
        for (const auto &[button, place] : places)
            FitCaption(*button, place);
        ShowOrigin();
    });
    // The wiegand group gets two radio buttons, the format list, the wiegand mirror and two
    // functions: one gives the mirror text for DIP-switch control, the other for a list index.
    wiegand_ = RadioListGroup(dipSwitchControl, wiegandOutput, wiegandFormat, Mirror(Field::wiegand),
                              {[] { return WiegandMirror(DipSwitchControl{}); },
                               [](int index) { return WiegandMirror(WiegandOutput{index}); }});
    power_ = RadioListGroup(externalPower, softwarePower, powerLevel, Mirror(Field::power),
                            {[] { return PowerMirror(ExternalControl{}); },
                             [](int index) { return PowerMirror(SoftwareControl{index}); }});
    // Wired last, so none of the initial setText and setCurrentIndex calls above reaches a rule or
    // marks a mirror edited.
    Connect();
}

QString FieldObjectName(Field field)
{
    // Indexed by Field's value, so field must lie in 0 to kFieldCount − 1, in the same order as
    // kGroupNames.
    static const char *const kNames[kFieldCount] = {"ctrl",     "idAddress", "wiegand", "serialFormat",
                                                    "baudRate", "power",     "reread",  "sendTime"};
    return QString::fromLatin1(kNames[static_cast<std::size_t>(field)]);
}

QString ParamPanel::GroupName(Field field)
{
    // tr looks up under ParamPanel's context, the context kGroupNames were marked with.
    return tr(kGroupNames[static_cast<std::size_t>(field)]);
}

QGroupBox *ParamPanel::MakeGroup(int index)
{
    auto *g = new QGroupBox(this);
    // Names run group1 to group8, one above the index.
    g->setObjectName(QStringLiteral("group%1").arg(index + 1));
    g->setGeometry(kGroupLeft[index], kGroupTop, kGroupWidth, kGroupHeight);
    return g;
}

void ParamPanel::Connect()
{
    // Every rule runs through RunHandler: an error escaping it goes to the
    // default error report, never through Qt's frames.
    auto guard = [this](std::function<void()> handler) -> std::function<void()> {
        return Guarded(this, std::move(handler));
    };
    auto rule = [this](void (ParamPanel::*handler)()) {
        return Guarded(this, [this, handler] { (this->*handler)(); });
    };
    // request takes the panel, so each click emits the matching signal from inside the connected
    // lambda.
    auto on_click = [this](QPushButton *button, auto request) {
        connect(button, &QPushButton::clicked, this, [this, request] { request(this); });
    };
    on_click(factoryResetButton_, [](ParamPanel *p) { emit p->factoryResetRequested(); });
    on_click(setAllButton_, [](ParamPanel *p) { emit p->setAllRequested(); });
    on_click(queryButton_, [](ParamPanel *p) { emit p->queryRequested(); });
    // Each set button captures its own Field, so fieldSetRequested carries the group whose button
    // was clicked.
    for (std::size_t i = 0; i < kFieldCount; ++i)
        on_click(setButtons_[i], [field = static_cast<Field>(i)](ParamPanel *p) { emit p->fieldSetRequested(field); });

    // A mirror changed while the panel itself writes none is the user's
    // edit of its field, through the field's controls or the mirror itself.
    for (std::size_t i = 0; i < kFieldCount; ++i)
        connect(mirrors_[i], &QLineEdit::textChanged, this, [this, field = static_cast<Field>(i)] {
            if (writing_)
                return;
            // The field is marked edited, and the label is redrawn at once so the edited count
            // shown stays current.
            origin_.Edited(field);
            ShowOrigin();
        });
    // Line edits run one rule on each text change and another on exit; lists run theirs only when
    // their popup closes.
    connect(idAddress_, &QLineEdit::textChanged, this, rule(&ParamPanel::OnIdAddressEdited));
    idAddress_->OnExit = rule(&ParamPanel::OnIdAddressLeft);
    wiegand_.Connect(this, guard);
    serialFormat_->OnCloseUp = rule(&ParamPanel::OnSerialFormatClosed);
    baudRate_->OnCloseUp = rule(&ParamPanel::OnBaudRateClosed);
    power_.Connect(this, guard);
    connect(continuousReread_, &QCheckBox::toggled, this, rule(&ParamPanel::OnRereadModeToggled));
    rereadUnit_->OnCloseUp = rule(&ParamPanel::OnRereadUnitClosed);
    connect(rereadTime_, &QLineEdit::textChanged, this, rule(&ParamPanel::OnRereadTimeEdited));
    rereadTime_->OnExit = rule(&ParamPanel::OnRereadTimeLeft);
    sendTimeUnit_->OnCloseUp = rule(&ParamPanel::OnSendTimeUnitClosed);
    connect(sendTime_, &QLineEdit::textChanged, this, rule(&ParamPanel::OnSendTimeEdited));
    sendTime_->OnExit = rule(&ParamPanel::OnSendTimeLeft);
}

void ParamPanel::Apply(RuleEdit *box, QLineEdit *mirror, const RuleOutcome &outcome)
{
    // A message means the text breaks a rule: the warning is shown, the box takes focus back and
    // the mirror is left as it was. Without a message, a mirror text replaces the mirror; an
    // outcome with neither changes nothing.
    if (outcome.message) {
        Warn(this, RuleWords(*outcome.message));
        box->Refocus();
        return;
    }
    if (outcome.mirror)
        mirror->setText(ToQ(*outcome.mirror));
}

void ParamPanel::OnIdAddressEdited()
{
    Apply(idAddress_, Mirror(Field::id_addr), IdChange(ToStd(idAddress_->text())));
}

void ParamPanel::OnIdAddressLeft()
{
    // Any exception from IdExit becomes the ID format warning with refocus, instead of leaving the
    // handler.
    try {
        Apply(idAddress_, Mirror(Field::id_addr), IdExit(ToStd(idAddress_->text())));
    } catch (...) {
        Warn(this, RuleWords(kIdFormatMessage));
        idAddress_->Refocus();
    }
}

void ParamPanel::OnSerialFormatClosed()
{
    // The mirror is rewritten when the list closes, not on each index change.
    Mirror(Field::serial_fmt)->setText(ToQ(SerialFmtMirror(serialFormat_->currentIndex())));
}

void ParamPanel::OnBaudRateClosed()
{
    Mirror(Field::baud)->setText(ToQ(BaudMirror(baudRate_->currentIndex())));
}

void ParamPanel::ShowRereadMode()
{
    const QString caption = RuleWords(RereadModeCaption(continuousReread_->isChecked()));
    continuousReread_->setText(caption);
    continuousReread_->setAccessibleName(caption);
    // Refitted on each call, since the captions for the two modes may differ in length.
    FitCaption(*continuousReread_, kRereadModeRect);
}

void ParamPanel::OnRereadModeToggled()
{
    ShowRereadMode();
    // The time box is cleared before the mirror. Clearing the box runs OnRereadTimeEdited on the
    // empty text, and the mirror cleared afterwards drops whatever that rule wrote. writing_ is
    // false here, so the mirror's change counts as a user edit.
    rereadTime_->clear();
    Mirror(Field::reread)->clear();
}

void ParamPanel::OnRereadUnitClosed()
{
    // A number typed under the other unit means something else, so the time box and the mirror are
    // both emptied, in the same order as on a mode toggle.
    rereadTime_->clear();
    Mirror(Field::reread)->clear();
}

void ParamPanel::OnRereadTimeEdited()
{
    // The reread byte depends on the mode and the unit as well as the text, so all three are read
    // at each keystroke.
    Apply(rereadTime_, Mirror(Field::reread),
          RereadChange(ToStd(rereadTime_->text()), continuousReread_->isChecked(), rereadUnit_->currentIndex()));
}

void ParamPanel::OnRereadTimeLeft()
{
    // A text that does not parse (the empty text too) ends the rule quietly.
    if (const auto message = RereadExit(ToStd(rereadTime_->text()))) {
        Warn(this, RuleWords(*message));
        rereadTime_->Refocus();
    }
}

void ParamPanel::OnSendTimeUnitClosed()
{
    // The send time is emptied on a unit change for the same reason as the reread time, box first
    // and mirror last.
    sendTime_->clear();
    Mirror(Field::send_time)->clear();
}

void ParamPanel::OnSendTimeEdited()
{
    Apply(sendTime_, Mirror(Field::send_time), SendTimeChange(ToStd(sendTime_->text()), sendTimeUnit_->currentIndex()));
}

void ParamPanel::OnSendTimeLeft()
{
    // A text that does not parse (the empty text too) ends the rule quietly.
    if (const auto message = SendTimeExit(ToStd(sendTime_->text()))) {
        Warn(this, RuleWords(*message));
        sendTime_->Refocus();
    }
}

} // namespace rovi::panel
