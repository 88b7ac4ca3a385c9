// Which of the panel's values the reader on the line never reported and
// the user never edited.
#include "panel/valuesorigin.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rovi;
using rovi::panel::ValuesOrigin;

// Each case starts a fresh ValuesOrigin, runs its events and asks which fields are unvouched for
// /dev/ttyUSB0 at opening 3. Only fields whose has_value entry is true can be counted.
TEST(ValuesOrigin, ValuesNotFromThisReaderAndNotEditedAreUnvouched)
{
    const auto now = ValuesOrigin::Clock::now();
    std::array<bool, kFieldCount> all{};
    all.fill(true);
    std::array<bool, kFieldCount> id_and_power{};
    // The Field value indexes the array, so only the ID and power entries are marked as holding
    // values.
    id_and_power[static_cast<std::size_t>(Field::id_addr)] = true;
    id_and_power[static_cast<std::size_t>(Field::power)] = true;
    // A report vouches only when both port and opening number match. A report from opening 2 of
    // the same port leaves every field unvouched.
    const struct {
        const char *what;
        std::function<void(ValuesOrigin &)> happened;
        std::array<bool, kFieldCount> has_value;
        std::size_t unvouched;
    } cases[] = {
        {"nothing yet: only what the user typed", [](ValuesOrigin &) {}, all, 0},
        {"this port's report", [&](ValuesOrigin &o) { o.Reported("/dev/ttyUSB0", 3, now); }, all, 0},
        {"another port's report", [&](ValuesOrigin &o) { o.Reported("/dev/ttyUSB1", 3, now); }, all, kFieldCount},
        {"another port's, two fields shown", [&](ValuesOrigin &o) { o.Reported("/dev/ttyUSB1", 3, now); }, id_and_power, 2},
        {"another port's, the ID edited since",
         [&](ValuesOrigin &o) {
             o.Reported("/dev/ttyUSB1", 3, now);
             // An edit vouches for its field against a foreign report, leaving kFieldCount - 1.
             o.Edited(Field::id_addr);
         },
         all, kFieldCount - 1},
        {"a replay", [&](ValuesOrigin &o) { o.Replayed(now); }, all, kFieldCount},
        {"a replay, then this port's report",
         [&](ValuesOrigin &o) {
             o.Replayed(now);
             o.Edited(Field::power);
             // A later report from this port and opening vouches for every field, whatever replay
             // or edits came before it.
             o.Reported("/dev/ttyUSB0", 3, now);
         },
         all, 0},
        {"edits before a new report count no more",
         [&](ValuesOrigin &o) {
             o.Reported("/dev/ttyUSB0", 3, now);
             o.Edited(Field::power);
             // A new report clears earlier edits, so the power edit no longer vouches once another
             // port reports.
             o.Reported("/dev/ttyUSB1", 3, now);
         },
         all, kFieldCount},
        {"a profile the user chose", [](ValuesOrigin &o) { o.Loaded("gate.rovi"); }, all, 0},
        {"this port's, an opening before (another reader may be on it now)",
         [&](ValuesOrigin &o) { o.Reported("/dev/ttyUSB0", 2, now); }, all, kFieldCount},
    };
    for (const auto &c : cases) {
        ValuesOrigin origin;
        c.happened(origin);
        EXPECT_EQ(origin.Unvouched("/dev/ttyUSB0", 3, c.has_value).size(), c.unvouched) << c.what;
    }
}

TEST(ValuesOrigin, SaysWhereTheValuesCameFromAndHowManyWereEdited)
{
    ValuesOrigin origin;
    // Before any event the source is Nothing.
    EXPECT_EQ(origin.Source(), ValuesOrigin::From::Nothing);
    const auto when = ValuesOrigin::Clock::now();
    origin.Reported("COM3", 1, when);
    origin.Edited(Field::baud);
    // Editing baud twice still counts as one field, so with power the edit count is 2.
    origin.Edited(Field::baud);
    origin.Edited(Field::power);
    EXPECT_EQ(origin.Source(), ValuesOrigin::From::Report);
    EXPECT_EQ(origin.Where(), "COM3");
    EXPECT_EQ(origin.When(), when);
    EXPECT_EQ(origin.EditedCount(), 2);
    EXPECT_FALSE(origin.FromAnotherReader("COM3", 1));
    EXPECT_TRUE(origin.FromAnotherReader("COM4", 1));
    // The same port at a different opening number counts as another reader.
    EXPECT_TRUE(origin.FromAnotherReader("COM3", 2));
    // Against COM4 the report is foreign, so only the two edited fields drop out of the
    // kFieldCount shown.
    const std::vector<Field> left = origin.Unvouched("COM4", 1, [] {
        std::array<bool, kFieldCount> a{};
        a.fill(true);
        return a;
    }());
    EXPECT_EQ(std::count(left.begin(), left.end(), Field::baud), 0);
    EXPECT_EQ(left.size(), kFieldCount - 2);
}
