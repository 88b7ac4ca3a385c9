/*
 * Turns a power sweep into text. SweepRoleText names a card's role from the sweep's must and
 * must_not sets. SweepCsv writes a UTF-8 CSV with a byte order mark and a translated title row,
 * then one CRLF row for each level and card, with Decimals giving the seconds and the rates to two
 * places.
 */
#include "sweepsheet.h"

#include "cardsheet.h"

#include "base/texts.h"

#include <cstdio>

namespace rovi {

namespace {

std::string Decimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

std::string SweepRoleText(const SweepCards &cards, const std::string &card)
{
    // must is checked first, so a card in both sets reads as the first role.
    if (cards.must.contains(card))
        return Translated("SweepSheet", "必须读到");
    if (cards.must_not.contains(card))
        return Translated("SweepSheet", "不能读到");
    return {};
}

std::string SweepCsv(const SweepTable &table, const SweepCards &cards)
{
    std::string csv = "\xEF\xBB\xBF";
    const char *const titles[] = {MarkedText("SweepSheet", "功率级别"), MarkedText("SweepSheet", "计数秒数"),
                                  MarkedText("SweepSheet", "卡号"),     MarkedText("SweepSheet", "读卡次数"),
                                  MarkedText("SweepSheet", "每秒读卡"), MarkedText("SweepSheet", "要求")};
    for (std::size_t i = 0; i < std::size(titles); ++i)
        csv += (i ? "," : "") + CsvCell(Translated("SweepSheet", titles[i]));
    csv += "\r\n";
    for (const SweepTable::Level &level : table.Levels()) {
        const std::string head = std::to_string(level.level) + ',' + Decimals(level.seconds) + ',';
        // A level with no reads still gets a row: an empty card, 0 reads, a 0.00 rate and an empty
        // role keep it six cells wide.
        if (level.reads.empty())
            csv += head + ",0,0.00,\r\n";
        for (const auto &[card, reads] : level.reads)
            csv += head + CardCell(card) + ',' + std::to_string(reads) + ',' + Decimals(level.Rate(card)) + ',' +
                   CsvCell(SweepRoleText(cards, card)) + "\r\n";
    }
    return csv;
}

} // namespace rovi
