/*
 * A mutex-guarded queue of write requests: Push adds one and signals the wake-up event, TryPop
 * takes the oldest, and Close refuses new ones and empties the queue.
 */
#include "writequeue.h"

namespace rovi {

bool WriteQueue::Push(ByteString request)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        requests_.push_back(std::move(request));
    }
    wake_.Signal();
    return true;
}

std::optional<ByteString> WriteQueue::TryPop()
{
    // Cleared before taking the lock, so a Push that lands after this signals again and its
    // request is not left unseen.
    wake_.Clear();
    std::lock_guard lock(mutex_);
    if (requests_.empty())
        return std::nullopt;
    ByteString front = std::move(requests_.front());
    requests_.pop_front();
    return front;
}

void WriteQueue::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    requests_.clear();
}

} // namespace rovi
