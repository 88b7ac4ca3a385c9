/*
 * Two rovi-cli commands. `cards` listens for --seconds while a PartReader attached to the link's
 * serial cuts received bytes into parts, and it adds every card part to a CardTally at the time
 * the part came. Once the span ends, or the port hangs up, the reader is flushed and the tally
 * advanced to now. The tally is then printed as a table or as one JSON line. `card` prints one
 * number's forms (decimal, hex, Wiegand 26 and 34 with their bits, standard record) without
 * touching a port.
 */
#include "cardscommand.h"

#include "readerlink.h"

#include "base/localtime.h"
#include "link/partreader.h"
#include "protocol/cardnumber.h"
#include "protocol/cardsheet.h"
#include "protocol/cardtally.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace rovi::cli {

namespace {

QString Iso(CardTally::TimePoint when)
{
    // Whole milliseconds since the epoch, written as an ISO date and time with milliseconds.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs);
}

// The serial format a card came in, as `set format=` and `query` name it.
const char *FormatWord(CardDecoded::From from)
{
    // An Unknown format gives an empty word.
    switch (from) {
    case CardDecoded::From::Standard: return "standard";
    case CardDecoded::From::Hex: return "hex";
    case CardDecoded::From::Decimal: return "dec";
    case CardDecoded::From::Unknown: break;
    }
    return "";
}

// A card's forms in plain words for a terminal or a script (the window's
// cells carry its language's notes).
struct Forms {
    std::string name, hex, wiegand26, wiegand34;
    bool cut = false;
};
// A card without a decoded number gets only its name. The other forms stay empty: null in JSON and
// blank columns in the table.
Forms FormsOf(const CardTally::Card &card)
{
    Forms f;
    f.name = card.bad_check ? card.text + " (bad check byte)" : card.text;
    if (!card.number)
        return f;
    // cut marks a number that does not fit the Wiegand 26 pair, so only its low part is shown.
    // wiegand34 is the whole number in decimal.
    const Wiegand26 w = Wiegand26Of(*card.number);
    f.hex = HexForm(*card.number);
    f.wiegand26 = std::to_string(w.facility) + "," + std::to_string(w.card);
    f.wiegand34 = std::to_string(*card.number);
    f.cut = w.cut;
    return f;
}

// One compact JSON line. number and wiegand34 carry the same value, or null when the card has no
// number. mean_interval_ms is null when the tally has no interval for the card.
void PrintJson(const CardTally &tally, int seconds, std::ostream &out)
{
    QJsonArray cards;
    for (std::size_t row = 0; row < tally.Size(); ++row) {
        const CardTally::Card &card = tally.At(row);
        const auto interval = CardTally::MeanInterval(card);
        const Forms forms = FormsOf(card);
        const QJsonValue number = card.number ? QJsonValue(static_cast<qint64>(*card.number)) : QJsonValue();
        // An empty form becomes JSON null rather than an empty string.
        const auto text = [](const std::string &s) { return s.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(s)); };
        cards.append(QJsonObject{
            {"card", QString::fromStdString(card.text)},
            {"number", number},
            {"hex", text(forms.hex)},
            {"wiegand26", text(forms.wiegand26)},
            {"wiegand26_cut", forms.cut},
            {"wiegand34", number},
            {"last_eight_digits_only", card.last_eight_only},
            {"record", QString::fromStdString(card.record)},
            {"format", QString::fromLatin1(FormatWord(card.from))},
            {"bad_check", card.bad_check},
            {"port", QString::fromStdString(card.port)},
            {"reads", static_cast<qint64>(card.reads)},
            {"first", Iso(card.first)},
            {"last", Iso(card.last)},
            {"mean_interval_ms", interval ? QJsonValue(static_cast<qint64>(interval->count())) : QJsonValue()},
            {"per_minute", static_cast<qint64>(card.last_minute)},
            {"left", card.left},
            {"departures", static_cast<qint64>(CardTally::Departures(card))},
        });
    }
    const QJsonObject result{{"seconds", seconds},
                             {"reads", static_cast<qint64>(tally.TotalReads())},
                             {"unlisted_reads", static_cast<qint64>(tally.UnlistedReads())},
                             {"cards", cards}};
    out << QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

void PrintTable(const CardTally &tally, std::ostream &out)
{
    // The card column is at least 10 characters wide and grows to the longest name, including any
    // "(bad check byte)" suffix.
    std::size_t width = 10; // "0012345678"
    for (std::size_t row = 0; row < tally.Size(); ++row)
        width = std::max(width, FormsOf(tally.At(row)).name.size());
    const auto w = static_cast<int>(width);
    out << std::left << std::setw(w) << "card" << "  hex       wiegand26            wiegand34   " << std::right
        << std::setw(7) << "reads" << "  first         last          interval_s  per_minute  state\n";
    for (std::size_t row = 0; row < tally.Size(); ++row) {
        const CardTally::Card &card = tally.At(row);
        const Forms forms = FormsOf(card);
        // A cut Wiegand 26 pair is marked "(low 24)" so it is not taken for the whole number.
        const std::string w26 = forms.cut ? forms.wiegand26 + " (low 24)" : forms.wiegand26;
        out << std::left << std::setw(w) << forms.name << "  " << std::setw(8) << forms.hex << "  " << std::setw(19)
            << w26 << "  " << std::setw(10) << forms.wiegand34 << "  " << std::right << std::setw(7)
            << card.reads << "  "
            << LocalClock(card.first) << "  " << LocalClock(card.last) << "  "
            << std::left << std::setw(10) << IntervalSeconds(card) << "  " << std::setw(10) << card.last_minute
            << "  " << (card.left ? "left" : "present") << "\n";
    }
    out << tally.Size() << " card(s), " << tally.TotalReads() << " read(s)";
    // Reads of unlisted cards are mentioned only when there were any.
    if (tally.UnlistedReads() > 0)
        out << ", " << tally.UnlistedReads() << " of cards not listed (the table was full)";
    out << std::endl;
}

} // namespace

int RunCards(const Invocation &inv, ReaderLink &link, CardTextFormat format, std::ostream &out, std::ostream &err)
{
    // The tally starts at the moment listening begins.
    CardTally tally(CardTally::Clock::now());
    // As the window's card page reads them, each at the time it came.
    PartReader parts(StreamCutter::ByLength::Whole, [&](std::span<const StreamPart> got) {
        for (const StreamPart &part : got)
            if (part.kind == PartKind::Card)
                tally.Add(part.card, OnWallClock(part.when), 1, {inv.line.port, format});
    });
    // The reader takes its bytes from the link's serial. The chunks NextChunk returns below are
    // not used; that loop only waits out the span and notices a hang-up.
    parts.Attach(link.Serial());
    QElapsedTimer listening;
    listening.start();
    const qint64 span_ms = static_cast<qint64>(inv.seconds) * 1000;
    bool gone = false;
    for (qint64 left_ms; (left_ms = span_ms - listening.elapsed()) > 0;) {
        const auto chunk = link.NextChunk(static_cast<int>(left_ms));
        if (!chunk) {
            gone = link.HungUp();
            if (gone)
                break;
        }
    }
    // Bytes still held by the reader are cut now, so a card at the very end is counted.
    parts.Flush();
    // Advancing to now makes per-minute counts and the left or present state hold at the end of
    // listening.
    tally.Advance(CardTally::Clock::now());
    if (inv.json)
        PrintJson(tally, inv.seconds, out);
    else
        PrintTable(tally, out);
    // A hang-up is reported after the table, so the cards read before it are still shown.
    if (gone) {
        err << "rovi-cli: the port went away" << std::endl;
        return kExitFailure;
    }
    // No read at all gives exit no reply, even though the empty table was printed.
    if (tally.TotalReads() == 0) {
        err << "rovi-cli: no card was read in " << inv.seconds << " s" << std::endl;
        return kExitNoReply;
    }
    return kExitDone;
}

int RunCard(const Invocation &inv, std::ostream &out, std::ostream &err)
{
    const std::uint32_t n = inv.card_number;
    // Digits alone are decimal, as on a tag; the hex format's 00123456 is not.
    if (inv.card_text.size() <= 8 && inv.card_text.find_first_not_of("0123456789") == std::string::npos)
        err << "rovi-cli: " << inv.card_text << " read as decimal (as printed on a tag); 0x" << inv.card_text
            << " for hex" << std::endl;
    const Wiegand26 w26 = Wiegand26Of(n);
    const std::string w34 = Wiegand34Bits(n);
    if (inv.json) {
        const QJsonObject result{{"number", static_cast<qint64>(n)},
                                 {"decimal", QString::fromStdString(DecimalForm(n))},
                                 {"hex", QString::fromStdString(HexForm(n))},
                                 {"wiegand26", QJsonObject{{"facility", static_cast<int>(w26.facility)},
                                                           {"card", static_cast<int>(w26.card)},
                                                           {"cut", w26.cut},
                                                           {"bits", QString::fromStdString(w26.bits)}}},
                                 {"wiegand34", QJsonObject{{"value", static_cast<qint64>(n)},
                                                           {"bits", QString::fromStdString(w34)}}},
                                 {"standard_record", QString::fromStdString(StandardRecordForm(n))}};
        out << QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        return kExitDone;
    }
    // The bit strings are printed grouped by ParitySpaced; the JSON output keeps them unspaced.
    const auto spaced = ParitySpaced;
    out << "decimal (on the tag):   " << DecimalForm(n) << "\n"
        << "hex:                    " << HexForm(n) << "\n"
        << "wiegand 26 (fac,card):  " << w26.facility << "," << w26.card
        << (w26.cut ? "  (the low 24 bits: the number's top 8 bits are not sent)" : "") << "\n"
        << "wiegand 26 bits:        " << spaced(w26.bits) << "\n"
        << "wiegand 34:             " << n << "\n"
        << "wiegand 34 bits:        " << spaced(w34) << "\n"
        << "standard record:        " << StandardRecordForm(n) << std::endl;
    return kExitDone;
}

} // namespace rovi::cli
