/*
 * Builds the card table's cell texts and its CSV export from a CardTally's cards. CardFormText
 * gives each card form column its text, and the Translated helpers give titles and states.
 * FormulaGuarded, CsvCell and CardCell keep a spreadsheet from running a cell as a formula or
 * turning a card's digits into a number. CardsCsv walks the tally's rows in order and joins them
 * with commas and CRLF. It adds two columns after the kCardColumns window columns, plus an
 * optional row for unlisted reads.
 */
#include "cardsheet.h"

#include "base/localtime.h"
#include "base/texts.h"

#include <cstdio>

namespace rovi {

namespace {

constexpr const char *kContext = "CardSheet";

// Indexed by the CardColumn value in CardColumnTitle, so the entries follow the enum's order, one
// per column.
constexpr std::array<const char *, kCardColumns> kTitles = {
    MarkedText("CardSheet", "卡号"),     MarkedText("CardSheet", "十六进制"), MarkedText("CardSheet", "韦根26"),
    MarkedText("CardSheet", "韦根34"),   MarkedText("CardSheet", "串口"),     MarkedText("CardSheet", "次数"),
    MarkedText("CardSheet", "首次读到"), MarkedText("CardSheet", "最近读到"), MarkedText("CardSheet", "平均间隔"),
    MarkedText("CardSheet", "每分钟"),   MarkedText("CardSheet", "状态"),     MarkedText("CardSheet", "离开次数"),
};

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Wiegand 26's "188,24910": a spreadsheet may read a comma between digits
// as a thousands separator and make it 18824910; written as a formula that
// yields the text (its characters digits, a comma and the window's note).
std::string FacilityCardCell(const std::string &text)
{
    // Empty stays empty, so a card without a number gets a blank cell, not ="".
    return text.empty() ? text : "=\"" + text + "\"";
}

} // namespace

std::string FormulaGuarded(std::string text)
{
    // Only text starting with one of these characters can need a guard; all other text returns
    // unchanged.
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return text;
    // A signed number ("-4900", "+1.5") is a number, not a formula.
    const std::string_view rest = std::string_view(text).substr(1);
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    const auto digits_or_none = [](std::string_view part) { return part.empty() || AllDigits(part); };
    // Sign, digits, an optional point and more digits, with at least one digit somewhere. "-4900"
    // and "+.5" pass; "-", "-1.2.3" and "=1" get an apostrophe.
    const bool number = (text.front() == '-' || text.front() == '+') && digits_or_none(whole) &&
                        digits_or_none(fraction) && (!whole.empty() || !fraction.empty());
    if (!number)
        text.insert(0, 1, '\'');
    return text;
}

std::string CsvCell(std::string text)
{
    // Guarded before quoting, so the apostrophe ends up inside the quotes.
    text = FormulaGuarded(std::move(text));
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted cell is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CardCell(const std::string &card)
{
    const std::size_t e = card.find_first_of("Ee");
    // "0012345678" is all digits. "1E240" has digits on both sides of its E, which a spreadsheet
    // reads as 1×10^240. Both are written as ="...".
    const bool number = AllDigits(card) || (e != std::string::npos && AllDigits(std::string_view(card).substr(0, e)) &&
                                            AllDigits(std::string_view(card).substr(e + 1)));
    // A signed number ("-0012345") is left unguarded by CsvCell, and would
    // lose its zeros: its text, as a formula, too.
    const bool signed_number = !card.empty() && (card.front() == '-' || card.front() == '+') && FormulaGuarded(card) == card;
    // The text inside the formula is only digits, one E or a leading sign, so no quote needs
    // escaping.
    return number || signed_number ? "=\"" + card + "\"" : CsvCell(card);
}

std::string CardColumnTitle(CardColumn column)
{
    return Translated(kContext, kTitles[static_cast<std::size_t>(column)]);
}

std::string CardFormText(const CardTally::Card &card, CardColumn column)
{
    if (column == CardColumn::Card)
        return card.bad_check ? Filled(Translated("CardSheet", "%1（校验错）"), {card.text}) : card.text;
    if (!card.number)
        return {};
    const std::uint32_t n = *card.number;
    switch (column) {
    case CardColumn::Hex: return HexForm(n);
    case CardColumn::Wiegand26: {
        const Wiegand26 w = Wiegand26Of(n);
        std::string text = std::to_string(w.facility) + ',' + std::to_string(w.card);
        // For 0x01BC614E the text is "188,24910" plus the low-24-bit note, since the number
        // exceeds 24 bits.
        return w.cut ? text + Translated("CardSheet", "（低24位）") : text;
    }
    // The 32 bits as one unsigned decimal value.
    case CardColumn::Wiegand34: return std::to_string(n);
    // The port, count, time and state columns are not card forms; CardsCsv writes them from the
    // card itself.
    default: return {};
    }
}

std::string CardFormatText(CardDecoded::From from)
{
    switch (from) {
    case CardDecoded::From::Standard: return Translated("CardSheet", "标准格式");
    case CardDecoded::From::Hex: return Translated("CardSheet", "16进制卡号");
    case CardDecoded::From::Decimal: return Translated("CardSheet", "10进制卡号");
    case CardDecoded::From::Unknown: break;
    }
    return {};
}

std::optional<CardColumn> ControllerColumn(WiegandOut out)
{
    if (out == WiegandOut::W26)
        return CardColumn::Wiegand26;
    if (out == WiegandOut::W34)
        return CardColumn::Wiegand34;
    return std::nullopt;
}

std::string ControllerText(WiegandOut out)
{
    switch (out) {
    case WiegandOut::W26: return Translated("CardSheet", "控制器收到：韦根26（设施码,卡号）");
    case WiegandOut::W34: return Translated("CardSheet", "控制器收到：韦根34");
    case WiegandOut::W36: return Translated("CardSheet", "控制器收到：韦根36（位排列未知，不换算）");
    case WiegandOut::W44: return Translated("CardSheet", "控制器收到：韦根44（位排列未知，不换算）");
    case WiegandOut::DipSwitch: return Translated("CardSheet", "控制器收到：由拨码开关决定的韦根格式");
    case WiegandOut::Off: return Translated("CardSheet", "韦根输出已禁止");
    case WiegandOut::Unknown: break;
    }
    return {};
}

std::string CardStateText(bool left)
{
    return left ? Translated("CardSheet", "离开") : Translated("CardSheet", "在场");
}

std::string UnlistedText(std::uint64_t reads)
{
    return Filled(Translated("CardSheet", "%1 次读卡未列出"), {std::to_string(reads)});
}

std::string IntervalSeconds(const CardTally::Card &card)
{
    const auto interval = CardTally::MeanInterval(card);
    if (!interval)
        return {};
    char text[32];
    // Milliseconds over 1000 with two decimals: 1250 ms gives "1.25".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(interval->count()) / 1000.0);
    return text;
}

std::string CardsCsv(const CardTally &tally)
{
    // The byte order mark the CSV starts with, before the title row.
    std::string csv = "\xEF\xBB\xBF";
    for (int column = 0; column < kCardColumns; ++column) {
        std::string title = CardColumnTitle(static_cast<CardColumn>(column));
        if (static_cast<CardColumn>(column) == CardColumn::MeanInterval)
            title += Translated("CardSheet", "(秒)");
        csv += (column ? "," : "") + CsvCell(title);
    }
    // Two columns the window lacks, format and raw record, follow the kCardColumns titles. Every
    // card row therefore has fourteen cells.
    csv += ',' + CsvCell(Translated("CardSheet", "格式")) + ',' + CsvCell(Translated("CardSheet", "原始记录")) + "\r\n";
    for (std::size_t row = 0; row < tally.Size(); ++row) {
        const CardTally::Card &card = tally.At(row);
        // The Card, Hex and record cells go through CardCell, so digit strings keep their zeros.
        // The Wiegand 26 cell is a formula so its comma is not read as a thousands separator.
        csv += CardCell(CardFormText(card, CardColumn::Card)) + ',' + CardCell(CardFormText(card, CardColumn::Hex)) +
               ',' + FacilityCardCell(CardFormText(card, CardColumn::Wiegand26)) + ',' +
               CsvCell(CardFormText(card, CardColumn::Wiegand34)) + ',' + CsvCell(card.port) + ',' +
               std::to_string(card.reads) + ',' + LocalDayClock(card.first) + ',' + LocalDayClock(card.last) + ',' +
               IntervalSeconds(card) + ',' + std::to_string(card.last_minute) + ',' + CsvCell(CardStateText(card.left)) +
               ',' + std::to_string(CardTally::Departures(card)) + ',' + CsvCell(CardFormatText(card.from)) + ',' +
               CardCell(card.record) + "\r\n";
    }
    if (tally.UnlistedReads() > 0)
        csv += CsvCell(UnlistedText(tally.UnlistedReads())) + ",,,,," + std::to_string(tally.UnlistedReads()) +
               ",,,,,,,,\r\n";
    return csv;
}

} // namespace rovi
