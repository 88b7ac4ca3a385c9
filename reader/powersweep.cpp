#include "powersweep.h"

#include "protocol/cardnumber.h"

#include <QTimer>

namespace rovi {

PowerSweep::PowerSweep(SerialLink &link, QObject *parent)
    : QObject(parent), link_(link), setup_(link), timer_(new QTimer(this)),
      parts_(new PartReader(StreamCutter::ByLength::Scan, [this](std::span<const StreamPart> parts) { OnParts(parts); }, this))
{
    timer_->setSingleShot(true);
    connect(&setup_, &ReaderSetup::finished, this, [this](const ReaderSetup::Outcome &o) { OnSetup(o); });
    connect(&setup_, &ReaderSetup::frameSent, this, &PowerSweep::frameSent);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (step_ == Step::Settle) {
            step_ = Step::Count;
            table_.Begin(plan_.levels[next_]);
            counted_.start();
            emit levelCounting(plan_.levels[next_]);
            timer_->start(plan_.dwell_ms);
        } else if (step_ == Step::Count) {
            EndLevel();
        }
    });
    parts_->Attach(link_);
    connect(&link_, &SerialLink::hungUp, this, [this] {
        if (!Running())
            return;
        setup_.Stop();
        timer_->stop();
        EndCounting();
        // Gone while setting the byte back, the sweep ended as it had.
        if (step_ != Step::Restore)
            outcome_.end = End::HungUp;
        if (outcome_.original)
            outcome_.restore_failure = ReaderSetup::Outcome{ReaderSetup::Result::HungUp, "the port went away", std::nullopt};
        Finish();
    });
}

void PowerSweep::Start(const Plan &plan)
{
    plan_ = plan;
    table_ = SweepTable();
    outcome_ = Outcome();
    next_ = 0;
    stopping_ = false;
    step_ = Step::Query;
    setup_.StartQuery(plan_.timeout_ms);
}

void PowerSweep::SetLevel()
{
    step_ = Step::Set;
    emit levelSetting(plan_.levels[next_]);
    setup_.Start({{Field::power, SweepPowerByte(plan_.levels[next_])}}, false, plan_.timeout_ms);
}

void PowerSweep::OnSetup(const ReaderSetup::Outcome &o)
{
    if (o.result == ReaderSetup::Result::HungUp)
        return; // the link's hungUp ends the sweep
    switch (step_) {
    case Step::Query:
        if (stopping_) { // stopped while the query was out: nothing was changed
            outcome_.end = End::Stopped;
            return Finish();
        }
        if (o.result != ReaderSetup::Result::Done || !o.report) {
            outcome_.end = End::Failed;
            outcome_.failure = o;
            return Finish(); // nothing was changed
        }
        outcome_.reader_id = FieldBytesOf(*o.report)[static_cast<std::size_t>(Field::id_addr)];
        outcome_.serial_format = FieldBytesOf(*o.report)[static_cast<std::size_t>(Field::serial_fmt)];
        if (plan_.keep_original) {
            const std::uint8_t original = FieldBytesOf(*o.report)[static_cast<std::size_t>(Field::power)];
            if (std::string why = plan_.keep_original(original); !why.empty()) {
                outcome_.end = End::NotKept;
                outcome_.failure = ReaderSetup::Outcome{ReaderSetup::Result::NotVerified, std::move(why), std::nullopt};
                return Finish(); // nothing was changed
            }
        }
        outcome_.original = FieldBytesOf(*o.report)[static_cast<std::size_t>(Field::power)];
        return SetLevel();
    case Step::Set:
        if (stopping_) // the level's own answer (or its time-out) came: now the power goes back
            return Restore(End::Stopped);
        if (o.result != ReaderSetup::Result::Done) {
            outcome_.failure = o;
            return Restore(End::Failed);
        }
        step_ = Step::Settle;
        timer_->start(plan_.settle_ms);
        return;
    case Step::Restore:
        outcome_.restored = o.result == ReaderSetup::Result::Done;
        if (!outcome_.restored)
            outcome_.restore_failure = o;
        return Finish();
    default: return;
    }
}

void PowerSweep::OnParts(std::span<const StreamPart> parts)
{
    if (step_ != Step::Count)
        return;
    for (const StreamPart &part : parts)
        if (part.kind == PartKind::Card)
            table_.Read(CardName(part.card, CardTextFormatOf(outcome_.serial_format)));
}

void PowerSweep::EndCounting()
{
    if (step_ == Step::Count)
        table_.End(counted_.elapsed() / 1000.0);
}

void PowerSweep::EndLevel()
{
    EndCounting();
    emit levelDone(plan_.levels[next_]);
    if (++next_ < plan_.levels.size())
        return SetLevel();
    Restore(End::Finished);
}

void PowerSweep::Stop()
{
    if (!Running() || step_ == Step::Restore)
        return;
    if (step_ == Step::Query || step_ == Step::Set) {
        // A frame is out: its answer is waited for (at most its time-out),
        // so a late one is never taken for the restore's.
        stopping_ = true;
        return;
    }
    timer_->stop(); // settling or counting: nothing is out
    EndCounting();
    Restore(End::Stopped);
}

void PowerSweep::Restore(End end)
{
    outcome_.end = end;
    step_ = Step::Restore;
    // Read back too: an acknowledgement later than its time-out, of a
    // level's set, is not taken for the restore's.
    setup_.Start({{Field::power, *outcome_.original}}, true, plan_.timeout_ms);
}

void PowerSweep::Finish()
{
    step_ = Step::Idle;
    emit finished(outcome_);
}

} // namespace rovi
