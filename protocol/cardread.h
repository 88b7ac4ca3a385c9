#pragma once

// How a card the reader read is shown (the card itself is cut from the
// received bytes by StreamCutter).

#include <string>
#include <string_view>

namespace rovi {

// A card as it is shown: its bytes as text when every one is printable
// ASCII (the reader's hex and decimal formats), spaced upper-case hex
// otherwise (its binary standard format, whose bytes are shown undecoded).
std::string CardText(std::string_view card);

} // namespace rovi
