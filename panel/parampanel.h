#pragma once

#include "commandrules.h"
#include "radiolistgroup.h"
#include "rulecombobox.h"
#include "ruleedit.h"
#include "valuesorigin.h"

#include "protocol/frame.h"

#include <QGroupBox>
#include <QStringList>

#include <array>
#include <chrono>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace rovi::panel {

struct RuleOutcome;

// The parameter panel: eight setting groups, each ending in a hex mirror and
// its set button. Each edit of a group's controls rewrites the group's mirror
// by the rules of mirrorrules.h; the controls are the panel's only state.
// The buttons say what the user asked for through the signals; whoever talks
// to the reader takes a Snapshot() to build the frame, and gives a reader's
// report back through ApplyReport().
//
// The controls' object names: factoryResetButton, setAllButton, queryButton,
// idAddress, dipSwitchControl, wiegandOutput, wiegandFormat, serialFormat,
// baudRate, externalPower, softwarePower, powerLevel, continuousReread,
// rereadUnit, rereadTime, sendTimeEnabled, sendTimeUnit, sendTime, and for
// each field (FieldObjectName) its mirror "<field>Mirror" and its button
// "<field>SetButton".
// Where a report came from: the reader on `port`, or a capture played back.
struct ReportSource {
    std::string port;
    bool replayed = false;
    std::optional<std::chrono::system_clock::time_point> when; // none: now
};

class ParamPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ParamPanel(QWidget *parent);

    // What the buttons read of the controls.
    PanelSnapshot Snapshot() const;
    // The serial format and Wiegand bytes the controls choose now (none
    // while nothing is chosen), for cards read before any report.
    std::optional<std::uint8_t> SerialFormatByte() const;
    std::optional<std::uint8_t> WiegandByte() const;
    // Empties the eight mirrors (before a query).
    void ClearMirrors();
    // Writes a verified report into the controls and the mirrors.
    void ApplyReport(const Frame &report, const ReportSource &source = {});
    // Writes a profile's fields as a report would; a field it leaves out
    // (byte 0) keeps its controls and has its mirror emptied, so 全部设置
    // leaves it unchanged on the reader. `name` is the profile's file name.
    void ApplyProfile(const FieldBytes &fields, const std::string &name = {});
    // The port opened now (empty: none), whose reader the panel's values are
    // compared with: each call is another opening (another reader may be
    // on the same port after it).
    void SetLinePort(const std::string &port);
    // Where the values came from, in a line of words (the panel shows it
    // below 查看参数, in fewer words).
    QString OriginWords() const;
    // The groups (by name) whose values the reader on the line now never
    // reported and the user never edited; empty when 全部设置 may send as is.
    QStringList UnvouchedGroups() const;
    const ValuesOrigin &Origin() const { return origin_; }
    // Shows a power byte in the power group's controls and mirror, the
    // other groups as they are (for its 设 置 to send it).
    void ShowPower(std::uint8_t byte);

signals:
    void queryRequested();               // 查看参数
    void factoryResetRequested();        // 出厂设置
    void setAllRequested();              // 全部设置
    void fieldSetRequested(rovi::Field field); // a group's 设 置

private:
    QGroupBox *MakeGroup(int index);
    void ShowRereadMode(); // the reread box's caption says its mode
    void Apply(RuleEdit *box, QLineEdit *mirror, const RuleOutcome &outcome);
    void Connect();
    void ApplyFields(const FieldBytes &fields);
    void ShowOrigin();
    static QString GroupName(Field field); // "ID地址" …
    RuleEdit *Mirror(Field field) const { return mirrors_[static_cast<std::size_t>(field)]; }

    // The rules, one per control and event.
    void OnIdAddressEdited();
    void OnIdAddressLeft();
    void OnSerialFormatClosed();
    void OnBaudRateClosed();
    void OnRereadModeToggled();
    void OnRereadUnitClosed();
    void OnRereadTimeEdited();
    void OnRereadTimeLeft();
    void OnSendTimeUnitClosed();
    void OnSendTimeEdited();
    void OnSendTimeLeft();

    // 基础设置
    QPushButton *factoryResetButton_;
    QPushButton *setAllButton_;
    QPushButton *queryButton_;
    // ID地址
    RuleEdit *idAddress_;
    // 韦根格式: the reader's DIP switches, or a Wiegand format from the list
    RadioListGroup wiegand_;
    // 串口格式
    RuleComboBox *serialFormat_;
    // 波特率
    RuleComboBox *baudRate_;
    // 读卡距离调节: set by the reader's input, or a level from the list
    RadioListGroup power_;
    // 防重读时间
    QCheckBox *continuousReread_;
    RuleComboBox *rereadUnit_;
    RuleEdit *rereadTime_;
    // 发送时间
    QCheckBox *sendTimeEnabled_;
    RuleComboBox *sendTimeUnit_;
    RuleEdit *sendTime_;
    // One hex mirror and one set button per field, indexed by Field.
    std::array<RuleEdit *, kFieldCount> mirrors_{};
    std::array<QPushButton *, kFieldCount> setButtons_{};
    // Where the values came from; the mirrors' changes while none of the
    // panel's own writes runs are the user's edits.
    ValuesOrigin origin_;
    std::string line_port_;
    std::uint64_t line_opening_ = 0;
    bool writing_ = false;
    QLabel *originLabel_;
};

// The name a field's controls carry in their object names ("wiegand" gives
// "wiegandMirror" and "wiegandSetButton").
QString FieldObjectName(Field field);

} // namespace rovi::panel
