/*
 * Records where the panel's values came from and which fields the user has edited since. Reported,
 * Replayed and Loaded each replace the source and clear all edit marks, while Edited only adds
 * marks. Unvouched combines the two: only when FromAnotherReader holds does it return the fields
 * that have a value but no edit.
 */
#include "valuesorigin.h"

#include <algorithm>
#include <utility>

namespace rovi::panel {

void ValuesOrigin::Reported(std::string port, std::uint64_t opening, Clock::time_point when)
{
    from_ = From::Report;
    where_ = std::move(port);
    opening_ = opening;
    when_ = when;
    edited_ = {};
}

void ValuesOrigin::Replayed(Clock::time_point when)
{
    from_ = From::Replay;
    where_.clear();
    when_ = when;
    edited_ = {};
}

void ValuesOrigin::Loaded(std::string profile)
{
    from_ = From::Profile;
    where_ = std::move(profile);
    // A profile carries no time, so When gives the zero time point and opening_ keeps its old
    // value.
    when_ = {};
    edited_ = {};
}

void ValuesOrigin::Edited(Field field)
{
    edited_[static_cast<std::size_t>(field)] = true;
}

int ValuesOrigin::EditedCount() const
{
    return static_cast<int>(std::count(edited_.begin(), edited_.end(), true));
}

bool ValuesOrigin::FromAnotherReader(const std::string &port, std::uint64_t opening) const
{
    // Nothing and Profile give false, and Replay always gives true. A report counts as another
    // reader's when either the port or the opening differs, e.g. the same port with opening 2
    // reported and opening 3 now gives true.
    return from_ == From::Replay || (from_ == From::Report && (where_ != port || opening_ != opening));
}

std::vector<Field> ValuesOrigin::Unvouched(const std::string &port, std::uint64_t opening,
                                           const std::array<bool, kFieldCount> &has_value) const
{
    std::vector<Field> fields;
    if (!FromAnotherReader(port, opening))
        return fields; // this reader's report, a profile the user chose, or what the user typed
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (has_value[i] && !edited_[i])
            fields.push_back(static_cast<Field>(i));
    return fields;
}

} // namespace rovi::panel
