/*
 * Speaks the client side of Telnet with the COM-PORT option: Start opens negotiation, Encode
 * escapes outgoing data, LineCommands turns line settings into COM-PORT subnegotiations, and
 * Decode strips Telnet commands from received bytes. Decode works one byte at a time, keeping its
 * state (parse_, verb_) in the object, so a command split across two reads resumes where it
 * stopped. Option verbs go to Negotiate, which tracks each option in local_ and remote_ and
 * appends any answer to the caller's reply string.
 */
#include "telnetcodec.h"

namespace rovi {

namespace {

// COM-PORT-OPTION commands, client to server (RFC 2217).
constexpr std::uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4, kSetControl = 5;
// SET-CONTROL values: outbound flow control, DTR, RTS, inbound flow control.
constexpr std::uint8_t kNoFlowControl = 1, kXonXoffFlow = 2, kHardwareFlow = 3;
constexpr std::uint8_t kDtrOn = 8, kDtrOff = 9, kRtsOn = 11, kRtsOff = 12;
constexpr std::uint8_t kInboundNoFlow = 14, kInboundXonXoff = 15, kInboundHardware = 16, kInboundDtrFlow = 18;

// Options this side enables when the server sends DO for one that is still off; any other option
// is answered WONT.
bool WeDo(std::uint8_t option)
{
    return option == TelnetCodec::kBinary || option == TelnetCodec::kSuppressGoAhead ||
           option == TelnetCodec::kComPort;
}

// Options the server may enable on its side; a server WILL for any other, COM-PORT included, is
// answered DONT.
bool ServerMayDo(std::uint8_t option)
{
    return option == TelnetCodec::kBinary || option == TelnetCodec::kSuppressGoAhead;
}

std::string Command(std::uint8_t verb, std::uint8_t option)
{
    return {static_cast<char>(TelnetCodec::kIac), static_cast<char>(verb), static_cast<char>(option)};
}

// Frames one COM-PORT subnegotiation as IAC SB option command, value, IAC SE; the value is
// escaped, so a 0xFF in it, such as a rate byte, is not read as the closing IAC.
std::string Sub(std::uint8_t command, std::string_view value)
{
    std::string sub = {static_cast<char>(TelnetCodec::kIac), static_cast<char>(TelnetCodec::kSb),
                       static_cast<char>(TelnetCodec::kComPort), static_cast<char>(command)};
    sub += TelnetCodec::Encode(value);
    sub += static_cast<char>(TelnetCodec::kIac);
    sub += static_cast<char>(TelnetCodec::kSe);
    return sub;
}

std::string Byte(std::uint8_t value)
{
    return std::string(1, static_cast<char>(value));
}

} // namespace

// Each offered option is marked WantYes, so the server's agreeing DO or WILL lands in Negotiate's
// else branch and is taken without a further reply. The result is five three-byte commands, 15
// bytes.
std::string TelnetCodec::Start()
{
    std::string out;
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead, kComPort}) {
        local_[option] = State::WantYes;
        out += Command(kWill, option);
    }
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead}) {
        remote_[option] = State::WantYes;
        out += Command(kDo, option);
    }
    return out;
}

// Doubles each 0xFF so the peer reads it as data: the bytes 41 FF 42 go out as 41 FF FF 42.
std::string TelnetCodec::Encode(std::string_view data)
{
    std::string out;
    out.reserve(data.size() + 8);
    for (const char c : data) {
        out += c;
        if (static_cast<std::uint8_t>(c) == kIac)
            out += c;
    }
    return out;
}

std::string TelnetCodec::LineCommands(const LineSettings &line)
{
    // The rate goes as four bytes, most significant first: 9600 is 0x2580, sent as 00 00 25 80.
    const std::uint32_t rate = line.baudRate;
    const std::string rate_bytes = {static_cast<char>(rate >> 24), static_cast<char>(rate >> 16),
                                    static_cast<char>(rate >> 8), static_cast<char>(rate)};
    // The enum's ordinal plus five; an ordinal of 3 gives 8.
    const std::uint8_t data_bits = static_cast<std::uint8_t>(5 + static_cast<int>(line.dataBits));
    const std::uint8_t parity = static_cast<std::uint8_t>(1 + static_cast<int>(line.parity)); // none, odd, even, mark, space
    const std::uint8_t stop = line.stopBits == StopBits::One ? 1 : line.stopBits == StopBits::Two ? 2 : 3;
    // The control lines and flow control as a local port with these settings
    // would have them: the line on, off, or run by the flow control.
    const std::uint8_t outbound = line.outxCtsFlow ? kHardwareFlow : line.outxXonXoffFlow ? kXonXoffFlow : kNoFlowControl;
    const std::uint8_t dtr = line.dtrControl == DtrControl::Disable     ? kDtrOff
                             : line.dtrControl == DtrControl::Handshake ? kInboundDtrFlow
                                                                        : kDtrOn;
    const std::uint8_t rts = line.rtsControl == RtsControl::Disable     ? kRtsOff
                             : line.rtsControl == RtsControl::Handshake ? kInboundHardware
                                                                        : kRtsOn;
    std::string commands = Sub(kSetBaudRate, rate_bytes) + Sub(kSetDataSize, Byte(data_bits)) +
                           Sub(kSetParity, Byte(parity)) + Sub(kSetStopSize, Byte(stop)) +
                           Sub(kSetControl, Byte(outbound)) + Sub(kSetControl, Byte(dtr)) + Sub(kSetControl, Byte(rts));
    // A last SET-CONTROL sets inbound flow: XON/XOFF when asked for, otherwise none, except when a
    // DTR or RTS handshake has already chosen inbound flow with its own command above, which a
    // following none would replace.
    if (line.inxXonXoffFlow)
        commands += Sub(kSetControl, Byte(kInboundXonXoff));
    else if (line.rtsControl != RtsControl::Handshake && line.dtrControl != DtrControl::Handshake)
        commands += Sub(kSetControl, Byte(kInboundNoFlow));
    return commands;
}

// Answers only a change of state: a DO or WILL for an option that is off gets the agreeing or
// refusing reply, while one for an option already Yes or WantYes just becomes Yes. A DONT or WONT
// is answered only when the option was Yes, so refusals of Start's own offers (WantYes) go
// unanswered.
void TelnetCodec::Negotiate(std::uint8_t verb, std::uint8_t option, std::string &reply)
{
    // Recorded whatever the option's state, including the server refusing Start's own WILL
    // COM-PORT.
    if (option == kComPort && (verb == kDont || verb == kWont))
        com_port_refused_ = true;
    switch (verb) {
    case kDo:
        if (local_[option] == State::No) {
            const bool take = WeDo(option);
            local_[option] = take ? State::Yes : State::No;
            reply += Command(take ? kWill : kWont, option);
        } else {
            local_[option] = State::Yes;
        }
        break;
    case kDont:
        if (local_[option] == State::Yes)
            reply += Command(kWont, option);
        local_[option] = State::No;
        break;
    case kWill:
        if (remote_[option] == State::No) {
            const bool take = ServerMayDo(option);
            remote_[option] = take ? State::Yes : State::No;
            reply += Command(take ? kDo : kDont, option);
        } else {
            remote_[option] = State::Yes;
        }
        break;
    case kWont:
        if (remote_[option] == State::Yes)
            reply += Command(kDont, option);
        remote_[option] = State::No;
        break;
    default: break;
    }
}

std::string TelnetCodec::Decode(std::string_view bytes, std::string &reply)
{
    std::string data;
    data.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // If a read ended with IAC DO, parse_ is left at Option and the next read's first byte is
        // taken as that command's option.
        switch (parse_) {
        case Parse::Data:
            if (b == kIac)
                parse_ = Parse::Iac;
            else
                data += c;
            break;
        case Parse::Iac:
            if (b == kIac) {
                data += c; // a doubled 0xFF is one data byte
                parse_ = Parse::Data;
            } else if (b == kDo || b == kDont || b == kWill || b == kWont) {
                verb_ = b;
                parse_ = Parse::Option;
            } else if (b == kSb) {
                parse_ = Parse::Sub;
            } else {
                parse_ = Parse::Data; // NOP, BREAK, GA and the like: nothing to do
            }
            break;
        case Parse::Option:
            Negotiate(verb_, b, reply);
            parse_ = Parse::Data;
            break;
        case Parse::Sub: // the server's COM-PORT answers and notices, of any length: passed over
            if (b == kIac)
                parse_ = Parse::SubIac;
            break;
        case Parse::SubIac:
            if (b == kIac)
                parse_ = Parse::Sub; // a doubled 0xFF inside it
            else
                parse_ = Parse::Data; // IAC SE ends it (anything else ends a broken one)
            break;
        }
    }
    return data;
}

} // namespace rovi
