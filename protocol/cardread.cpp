/*
 * Shows a card as its own text when every byte is printable ASCII, otherwise as HexLine's hex.
 */
#include "cardread.h"

#include "hexstr.h"

#include <algorithm>

namespace rovi {

std::string CardText(std::string_view card)
{
    const bool printable = std::all_of(card.begin(), card.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return printable ? std::string(card) : HexLine(card);
}

} // namespace rovi
