// The panel as a whole: what its controls say (for the buttons' frames) and
// how a reader's report is written into them.

#include "parampanel.h"

#include "base/convert.h"
#include "base/localtime.h"
#include "ui/qtext.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <chrono>
#include <utility>

namespace rovi::panel {

std::optional<std::uint8_t> ParamPanel::SerialFormatByte() const
{
    const int index = serialFormat_->currentIndex();
    return index < 0 ? std::nullopt : std::optional<std::uint8_t>(EncodeSerialFmt(index));
}

std::optional<std::uint8_t> ParamPanel::WiegandByte() const
{
    if (wiegand_.FixedChosen())
        return EncodeWiegand(DipSwitchControl{});
    if (wiegand_.ListedChosen() && wiegand_.ListIndex() >= 0)
        return EncodeWiegand(WiegandOutput{wiegand_.ListIndex()});
    return std::nullopt;
}

PanelSnapshot ParamPanel::Snapshot() const
{
    PanelSnapshot s;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        s.mirrors[i] = ToStd(mirrors_[i]->text());
    s.id_text = ToStd(idAddress_->text());
    s.dip_switch = wiegand_.FixedChosen();
    s.wiegand_output = wiegand_.ListedChosen();
    s.wiegand_index = wiegand_.ListIndex();
    s.serial_fmt_index = serialFormat_->currentIndex();
    s.baud_index = baudRate_->currentIndex();
    s.external_power = power_.FixedChosen();
    s.software_power = power_.ListedChosen();
    s.power_index = power_.ListIndex();
    s.leave_mode = continuousReread_->isChecked();
    s.reread_unit = rereadUnit_->currentIndex();
    s.reread_text = ToStd(rereadTime_->text());
    s.send_unit = sendTimeUnit_->currentIndex();
    s.send_text = ToStd(sendTime_->text());
    return s;
}

namespace {

// Marks the panel's own writes, so the mirrors' changes they make are no edits.
class Writing {
public:
    explicit Writing(bool &flag) : flag_(flag), was_(std::exchange(flag, true)) {}
    ~Writing() { flag_ = was_; }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;

private:
    bool &flag_;
    bool was_;
};

// The time of day a value came, to the second, as the panel shows it.
QString ClockText(ValuesOrigin::Clock::time_point when)
{
    return ToQ(LocalClock(when).substr(0, 8));
}

} // namespace

void ParamPanel::ClearMirrors()
{
    const Writing writing(writing_);
    for (RuleEdit *mirror : mirrors_)
        mirror->clear();
}

// The controls are set as a user would set them, so each group's rules run
// and may show their messages. The order matters and is kept on purpose:
// - within a group, the controls a mirror rule reads (the radio choice, the
//   mode check box, the unit lists) are set before the control whose change
//   writes the mirror from them (the list, the time box), so the last rule
//   to run in each group sees the whole report;
// - the mirrors are written last, so they keep the reported bytes whatever
//   the rules wrote into them meanwhile (a byte no rule gives, such as a
//   control byte, or a reread time in seconds of 0, stays as reported).
void ParamPanel::ApplyReport(const Frame &report, const ReportSource &source)
{
    {
        const Writing writing(writing_);
        ApplyFields(FieldBytesOf(report));
    }
    const ValuesOrigin::Clock::time_point when = source.when.value_or(ValuesOrigin::Clock::now());
    if (source.replayed)
        origin_.Replayed(when);
    else
        origin_.Reported(source.port, source.port == line_port_ ? line_opening_ : 0, when);
    ShowOrigin();
}

void ParamPanel::ApplyProfile(const FieldBytes &fields, const std::string &name)
{
    {
        const Writing writing(writing_);
        ApplyFields(fields);
        for (std::size_t i = 0; i < kFieldCount; ++i)
            if (fields[i] == 0)
                mirrors_[i]->clear();
    }
    origin_.Loaded(name);
    ShowOrigin();
}

void ParamPanel::SetLinePort(const std::string &port)
{
    line_port_ = port;
    ++line_opening_;
    ShowOrigin();
}

QStringList ParamPanel::UnvouchedGroups() const
{
    if (line_port_.empty())
        return {}; // nothing is sent
    std::array<bool, kFieldCount> has_value{};
    for (std::size_t i = 0; i < kFieldCount; ++i)
        has_value[i] = !mirrors_[i]->text().isEmpty();
    QStringList names;
    for (const Field field : origin_.Unvouched(line_port_, line_opening_, has_value))
        names << GroupName(field);
    return names;
}

QString ParamPanel::OriginWords() const
{
    const QString when = ClockText(origin_.When());
    QString words;
    switch (origin_.Source()) {
    case ValuesOrigin::From::Nothing: words = tr("面板的值：程序的默认值"); break;
    case ValuesOrigin::From::Report:
        words = tr("面板的值：%1 上的读卡器 %2 报告的").arg(ToQ(origin_.Where()), when);
        break;
    case ValuesOrigin::From::Replay: words = tr("面板的值：回放的会话中 %1 的报告").arg(when); break;
    case ValuesOrigin::From::Profile: words = tr("面板的值：参数文件 %1").arg(ToQ(origin_.Where())); break;
    }
    if (const int edited = origin_.EditedCount(); edited > 0)
        words += tr("，之后修改了 %1 项").arg(edited);
    if (!line_port_.empty() && origin_.FromAnotherReader(line_port_, line_opening_))
        words += tr("（不是串口 %1 这次打开后的读卡器报告的）").arg(ToQ(line_port_));
    return words;
}

void ParamPanel::ShowOrigin()
{
    // A few short lines in the narrow room: the whole words in its tooltip.
    const QFontMetrics metrics(originLabel_->font());
    const auto fit = [&](const QString &line) {
        return metrics.elidedText(line, Qt::ElideMiddle, originLabel_->width());
    };
    QStringList lines;
    switch (origin_.Source()) {
    case ValuesOrigin::From::Nothing: lines << tr("默认值"); break;
    case ValuesOrigin::From::Report:
        lines << tr("读卡器报告") << fit(ToQ(origin_.Where())) << ClockText(origin_.When());
        break;
    case ValuesOrigin::From::Replay: lines << tr("回放的报告"); break;
    case ValuesOrigin::From::Profile: lines << tr("参数文件") << fit(ToQ(origin_.Where())); break;
    }
    if (const int edited = origin_.EditedCount(); edited > 0)
        lines << tr("已改 %1 项").arg(edited);
    if (!line_port_.empty() && origin_.FromAnotherReader(line_port_, line_opening_))
        lines << tr("非本次连接");
    originLabel_->setText(lines.join(QLatin1Char('\n')));
    const QString words = OriginWords();
    originLabel_->setToolTip(words);
    originLabel_->setAccessibleName(words);
}

// The user's choice of a level (the sweep's advice): an edit of the power group.
void ParamPanel::ShowPower(std::uint8_t byte)
{
    if (const auto power = DecodePower(byte)) {
        const auto *sw = std::get_if<SoftwareControl>(&*power);
        power_.Show(sw ? std::optional<int>(sw->level) : std::nullopt);
    }
    mirrors_[static_cast<std::size_t>(Field::power)]->setText(ToQ(IntToHex2(byte)));
}

void ParamPanel::ApplyFields(const FieldBytes &fields)
{
    const ParameterSet p = DecodeFields(fields);
    if (p.id_addr)
        idAddress_->setText(QString::number(*p.id_addr));
    if (p.wiegand) {
        const auto *out = std::get_if<WiegandOutput>(&*p.wiegand);
        wiegand_.Show(out ? std::optional<int>(out->format) : std::nullopt);
    }
    if (p.serial_fmt)
        serialFormat_->setCurrentIndex(*p.serial_fmt);
    if (p.baud)
        baudRate_->setCurrentIndex(*p.baud);
    if (p.power) {
        const auto *sw = std::get_if<SoftwareControl>(&*p.power);
        power_.Show(sw ? std::optional<int>(sw->level) : std::nullopt);
    }
    if (p.reread) {
        continuousReread_->setChecked(p.reread->leave_mode);
        rereadUnit_->setCurrentIndex(p.reread->unit == TimeUnitReread::minutes ? 0 : 1);
        rereadTime_->setText(QString::number(p.reread->time));
    }
    if (p.send_time) {
        sendTimeUnit_->setCurrentIndex(p.send_time->unit == TimeUnitSend::seconds ? 0 : 1);
        sendTime_->setText(QString::number(p.send_time->time));
    }
    for (std::size_t i = 0; i < kFieldCount; ++i)
        mirrors_[i]->setText(ToQ(IntToHex2(fields[i])));
}

} // namespace rovi::panel
