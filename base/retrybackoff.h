#pragma once

// How long to wait before trying a device server again: after each failed
// try in a row twice as long, from 1 s up to 10 s; nothing before the first.
// A server that does not answer is not asked again three times a second.
// Plain C++.

#include <algorithm>
#include <chrono>

namespace rovi {

class RetryBackoff {
public:
    static constexpr std::chrono::seconds kFirst{1};
    static constexpr std::chrono::seconds kLast{10};

    // A try failed: the wait before the next one.
    std::chrono::seconds Failed()
    {
        wait_ = wait_.count() == 0 ? kFirst : std::min(wait_ * 2, kLast);
        return wait_;
    }
    // A try succeeded (or the tries start over): no wait.
    void Reset() { wait_ = std::chrono::seconds(0); }
    std::chrono::seconds Wait() const { return wait_; }

private:
    std::chrono::seconds wait_{0};
};

} // namespace rovi
