// The kinds of the option list that drive outside programs and devices: the
// separate lighting program, and one command of the show player server.

#include "dmx/cues/CueActionBuilder.h"

#include "dmx/cues/Record.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <array>
#include <cctype>
#include <cmath>

namespace stagora {

namespace {

// Line break for the prompt texts below: a bare carriage return, with no line feed.
constexpr char kCr = '\r';
constexpr const char* kExampleAddress = "192.168.0.10";

bool IsIpv4(const std::string& text)
{
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        // Stopping at four digits keeps value at 9999 or less, so a long run of digits cannot
        // overflow the int. The fourth digit is taken only so that the test below can refuse the
        // part.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i, ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == text.size())
            return parts == 4;
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
}

bool IsIpv6(const std::string& text)
{
    // Hexadecimal groups and colons, at most one "::", a dotted tail allowed.
    if (text.find(':') == std::string::npos || text.size() > 45)
        return false;
    const std::size_t gap = text.find("::");
    // The second search starts one character after the first pair, not two, so that ":::" is
    // refused as well: its second pair overlaps the first.
    if (gap != std::string::npos && text.find("::", gap + 1) != std::string::npos)
        return false;
    int groups = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        const std::string group = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos && group.find('.') != std::string::npos) {
            if (!IsIpv4(group))
                return false;
            groups += 2;
            break;
        }
        if (group.size() > 4)
            return false;
        for (char c : group)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        // The empty pieces around "::" are no groups: "fe80::1" splits into "fe80", "" and "1" and
        // counts 2.
        if (!group.empty())
            ++groups;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // With a "::" there must be room left for at least one zero group, so seven written groups are
    // the limit; without it all eight must be written.
    return gap != std::string::npos ? groups < 8 : groups == 8;
}

// Checks the name label by label between the dots: 1 to 63 letters, digits or hyphens, with no
// hyphen at either end. A blank, a slash or an underscore is refused, as is any byte that isalnum
// does not take.
bool IsHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('.', start);
        const std::string label = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The test for an empty label has to come first: front() and back() are undefined on an
        // empty string.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
        if (start == text.size())
            return true; // a fully qualified name ends in "."
    }
}

// What differs between menu kinds 2 to 5, which otherwise ask the same two questions: the port,
// then the text to send.
struct SerialChoice {
    bool crPortPrompt;     // the port prompt with two blanks before "serial port"
    const char* portTitle;
    const char* textPrompt;
    const char* textTitle;
};

} // namespace

// The three forms together admit only letters, digits, dots, colons and hyphens, so an accepted
// text stays one word of the program line that relay() builds.
bool CueActionBuilder::IsHostOrAddress(const std::string& text)
{
    return IsIpv4(text) || IsIpv6(text) || IsHostName(text);
}

// ---- Row 19 ----

void CueActionBuilder::beamhost()
{
    // The questions come one after the other and the command is stored only after the last, so
    // turning down a box leaves ActionCommandText as it was.
    if (prompts_.messageBox("In order to start a Cue or a CueList on Beamhost you will need a session of Halden "
                            "Beamhost software running on the same computer",
                            "Do you want to run a Beamhost Cue or CueList?", MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const std::string title = "Run Beamhost from " + productName_;
    const auto choice =
        answer(std::string("Do You want to play a Cue or a Cuelist") + kCr + kCr + " 0 = Cue" + kCr + " 1 = CueList",
               title, "0");
    if (!choice)
        return;
    const auto reloadAnswer =
        answer(std::string("Do You want to force a Reload even if the Cue or the Cuelist is already running?") + kCr +
                   kCr + " 0 = Not force the Reload" + kCr +
                   " 1 = Force a Reload of the Cue, even if it is already running",
               title);
    if (!reloadAnswer)
        return;
    // Only 0 picks the BHN words; any other number picks BHR. Choice 1, reload 1 and number 12
    // give "BHR LST 12".
    const double reload = LeadingNumber(*reloadAnswer);
    const std::string sure = std::string(2, kCr) + "Be Sure that the Cue or Cuelist exists on Beamhost ";
    std::string word;
    std::optional<std::string> number;
    // A choice that is no number at all counts as a cue.
    if (LeadingNumber(*choice) == 0) {
        number = answer("Input the Cue Number" + sure, title, "0");
        word = reload == 0 ? "BHN Cue " : "BHR Cue ";
    } else {
        number = answer("Input the CueList Number" + sure, title);
        word = reload == 0 ? "BHN LST " : "BHR LST ";
    }
    // One test serves both branches, since each leaves number empty when its box is turned down.
    if (!number)
        return;
    mem_.ActionCommandText = word + *number;
    copyToField();
}

// ---- Row 21 ----

void CueActionBuilder::relay()
{
    const auto help = AskYesNo(prompts_, "Do you want to display the Relaydeck Help window?", "Show fast help",
                               MsgIcon::None);
    // Turning the question down ends the whole action; answering No only skips the help and goes
    // on to the menu.
    if (!help)
        return;
    if (*help && hooks.ShowRelayCommandHelp)
        hooks.ShowRelayCommandHelp();
    const std::string menu =
        std::string("Do you want to send this message by:") + kCr + kCr + "1) TCP-IP" + kCr +
        "2) Text command on Serial port " + kCr + "3) Text command on Serial port followed by a Carriage Return " +
        kCr + "4) Binary command on Serial port (ASCII codes separated by spaces) " + kCr +
        "5) Hexadecimal command on Serial port (Hexadecimal codes of 2 digits without spaces) " + kCr +
        "6) Hexadecimal Fast serial command on Serial port 1 at 9600,n,8,1 (Hex codes chained) " + kCr +
        "7) Parallel Port Tessaline Relay Adapter Unit " + kCr + "8) Store a Sony EVI Visca File " + kCr +
        "9) Play a Sony EVI Visca File " + kCr + kCr + "If you want communicate with a remote " + productName_ +
        ", be sure to activate Special Function / Direct access server in the " + productName_ +
        " running in the remote computer";
    const auto picked = answer(menu, "Send a message by TCP-IP or Serial connection", "1");
    if (!picked)
        return;
    // Only a whole number from 1 to 9 is a kind. Others, such as 2.5 or 12, become 0, which has
    // the empty word and asks nothing more. The range is tested before the conversion because
    // turning a double too large for an int into one is undefined.
    const double v = LeadingNumber(*picked);
    const int choice = v >= 1 && v <= 9 && v == std::floor(v) ? int(v) : 0;

    // Indexed by the menu number, so the order must follow the menu. Each word brings its own
    // trailing blank.
    static const std::array<const char*, 10> kWords{"", "NET ", "SER ", "SCR ", "SBR ", "SBH ",
                                                    "SHF ", "PAR ", "VIS ", "VIP "};
    const std::string serialSetting =
        "If you want to specify another serial setting, just type the serial port number followed by the new serial "
        "setting. E.g. to send a 4800 bit/sec 8 data bits, 1 stop bit and no parity data on";
    const std::string p1 = std::string("Input the local serial port number for a serial connection at 9600,n,8,1 ") +
                           kCr + kCr + serialSetting + " serial port n.2 just write 2,4800,n,8,1";
    const std::string p2 = std::string("Input the local serial port number for a serial connection at 9600,n,8,1 ") +
                           kCr + kCr + serialSetting + "  serial port n.2 just write 2,4800,n,8,1";
    // Rows in the order of menu kinds 2 to 5, read as kSerial[choice - 2]; a row put in or moved
    // must keep that match.
    static const SerialChoice kSerial[] = {
        {false, "Send a message by Serial connection",
         "Input the message to execute in the remote computer, or the serial string for a generic serial command",
         "Send a message by Serial connection"},
        {true, "Send a message by Serial connection followed by a CR",
         "Input the message to execute in the remote computer, or the serial string for a generic serial command",
         "Send a message by Serial connection"},
        {false, "Send a binary message by Serial connection",
         "Input the Binary ASCII codes separated by spaces, E.g. 1 128 255 255 15",
         "Send a binary message by Serial connection"},
        {false, "Send a binary message by Serial connection",
         "Input the Hexadecimal ASCII codes Whithout spaces, E.g. to send values 01 7F FF FF 1A just write "
         "017FFFFF1A",
         "Send a binary message by Serial connection"},
    };

    // Every box answers with a text, or with nothing when turned down: then
    // the field keeps what it had and no further box comes.
    std::string a1, a2, a3;
    // An empty text still counts as an answer; only a box turned down returns false, and then the
    // target string is not touched.
    const auto take = [this](std::string& into, const std::string& prompt, const std::string& title,
                             const std::string& initial = {}) {
        const auto given = answer(prompt, title, initial);
        if (given)
            into = *given;
        return given.has_value();
    };
    switch (choice) {
    case 1:
        if (!take(a1, "Input the TCP-IP Address of the remote computer", "Send a message by TCP-IP ", kExampleAddress))
            return;
        // The address becomes a word of a program line: a blank or an option
        // in it would change what the server is asked to do.
        if (!IsHostOrAddress(a1)) {
            notice("Invalid TCP-IP Address");
            return;
        }
        if (!take(a2, "Input the message to execute in the remote computer", "Send a message by TCP-IP"))
            return;
        break;
    case 2: case 3: case 4: case 5: {
        const SerialChoice& s = kSerial[choice - 2];
        // The || stops at the first box turned down, so the second does not open. The port text is
        // kept whole, settings included, such as "2,4800,n,8,1".
        if (!take(a1, s.crPortPrompt ? p2 : p1, s.portTitle, "1") || !take(a2, s.textPrompt, s.textTitle))
            return;
        break;
    }
    case 6:
        // The port is fixed for this kind, so a1 stays empty and only the codes are asked for.
        if (!take(a2,
                  "Input the Hexadecimal ASCII codes without any space to execute on Com Port 1 at 9600,n,8,1  "
                  "E.g. to send values 01 7F FF FF 1A just write 017FFFFF1A",
                  "Send a message by Serial connection"))
            return;
        break;
    case 7:
        // The third prompt names the channel typed in the second box. That works because ||
        // finishes the second call, which fills a2, before it builds the arguments of the third.
        if (!take(a1,
                  std::string("Input the local parallel port number for Tessaline Parallel Port Adapter (1=378, "
                              "2=278, 3=3BC)") +
                      kCr,
                  "Select Parallel Port number", "1") ||
            !take(a2, "Input the Channel (1 to 16) you want activate (select 17 to activate All Channels)",
                  "Select Channel Number") ||
            !take(a3, "Do You Want Channel n. " + a2 + kCr + "1 = ON" + kCr + "0 = OFF", "Select 1=On/0=Off"))
            return;
        break;
    case 8: a2 = "STORE"; break;
    case 9: {
        FileDialogRequest request;
        request.title = "Select the name of your Sony Visca Preset File";
        request.filter = "Text Files(*.txt)|*.txt";
        // A cancelled dialog is turned into an empty name, which leaves the field unchanged like
        // the other boxes.
        a2 = prompts_.fileDialog(request).value_or(std::string());
        if (a2.empty())
            return;
        break;
    }
    default: break;
    }
    // The field is written only here, after all questions are answered. The separating blanks stay
    // even where a part is empty. Kind 7 with port 1, channel 5 and 1 gives "Shell Relaydeck.exe
    // PAR 1 5 1".
    panel_.Text6.setText(std::string("Shell Relaydeck.exe ") + kWords[std::size_t(choice)] + a1 + " " + a2 + " " + a3);
}

} // namespace stagora
