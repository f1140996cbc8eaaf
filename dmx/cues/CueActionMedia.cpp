// The media kinds of the option list: CD, media files, MIDI messages and
// files on a chosen output, light clips, MCI macro files, the two outside players.

#include "dmx/cues/CueActionBuilder.h"

#include "dmx/cues/Record.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/MediaDevices.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "platform/mci/Mci.h"

namespace stagora {

namespace {

constexpr char kCr = '\r';
constexpr long kCdPanelHeightTwips = 8100;
// A device's product name is a field of 32 characters.
constexpr std::size_t kProductNameField = 32;

// Lets file extensions be compared without regard to case: the last 3 of "rain.Avi" are "AVI". A
// shorter text is returned whole.
std::string LastUpper(const std::string& text, std::size_t n)
{
    return ToUpperAscii(text.size() > n ? text.substr(text.size() - n) : text);
}

} // namespace

// Asks for one device from a numbered list and returns the typed text without its outer blanks,
// ready to be joined to a command word. No value means the box was turned down.
std::optional<std::string> CueActionBuilder::chooseDevice(const std::vector<std::string>& names, const char* heading,
                                           const char* title)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Cuts at the first zero byte, so that whatever follows it in a fixed-size name field
        // stays out of the list. A name without one is kept whole, because find then returns npos.
        std::string name = names[i].substr(0, names[i].find('\0'));
        if (name.size() > kProductNameField)
            name.resize(kProductNameField);
        list += StrForm(double(i)) + " :   " + name + kCr;
    }
    // Suggests the last device: three names are listed as 0, 1 and 2, and 2 is offered. Converting
    // the size to double before subtracting makes an empty list give -1 instead of wrapping round.
    const auto device = answer(std::string(heading) + kCr + kCr + kCr + list, title, StrForm(double(names.size()) - 1));
    if (!device)
        return std::nullopt;
    return TrimBlanks(*device);
}

// ---- Row 1 ----

void CueActionBuilder::cdAudio()
{
    // Stops here after the warning, unlike the default player and video rows, which warn and then
    // carry on.
    if (mem_.WindowsNT5 != 0) {
        devices_.WarnMciUnsupported();
        return;
    }
    panel_.Timer1.Enabled = true;
    panel_.PanelHeight = kCdPanelHeightTwips;
    panel_.Frame1.setVisible(true);
    mem_.CueStrings(1, 0).clear();
    mem_.CueStrings(2, 0).clear();
    std::string reply;
    // The order is needed: the device is closed and reopened before its time format is set, and
    // the track count has to be asked last because the code below reads only the final reply.
    for (const char* command : {"Status CDAudio mode", "Close CDAudio", "Open CDAudio Shareable",
                                "set CDAudio time format tmsf", "Status CDAudio Number of tracks"}) {
        // Emptied before each command, so an answer from an earlier one cannot be mistaken for the
        // track count.
        reply.clear();
        mci_.sendString(command, &reply);
    }
    panel_.infotracks.setCaption(reply);
    // A reply of "12" gives 12 tracks, and an empty reply gives 0.
    mem_.MediaTrackCount = long(RoundHalfEven(LeadingNumber(reply)));
}

// ---- Row 2 ----

void CueActionBuilder::defaultPlayer()
{
    if (mem_.WindowsNT5 != 0)
        devices_.WarnMciUnsupported();
    const auto file = chooseFile("Wave Files (*.Wav)|*.wav|Mpeg 3 Audio Files (*.mp3)|*.mp3");
    // A dialog turned down and a file that does not exist both end the row without a notice,
    // leaving field and command as they were.
    if (!file || !FileExists(*file))
        return;
    devices_.CheckMciFileName(*file);
    mem_.ActionCommandText = "Play " + *file;
    copyToField();
}

// ---- Row 3 ----

void CueActionBuilder::midiMessage()
{
    const std::string prompt =
        std::string("Input MIDI Short Message in Exadecimal witout spaces to send to the specific Midi Device with "
                    "the following Syntax: ") +
        kCr + kCr + "Byte of MIDI status." + kCr + "first byte of MIDI data (when needed)." + kCr +
        "second byte of MIDI data (when needed)." + kCr + kCr + "8x note, velocity          Note off" + kCr +
        "9x note, velocity           Note on (velocity 0 = note off)" + kCr +
        "Ax note, value            Polyphonic pressure" + kCr + "Bx controller, value      Controller change" + kCr +
        "Cx program                 Program change" + kCr + "Dx value                   Channel pressure" + kCr +
        "Ex value                   Pitch bend" + kCr + kCr +
        "E.G. for note 45 (A at 440 hz)  at velocity 7F  on the first Midi channel You will type:";
    // The suggested message is a working example: status 90 is note on for the first channel, 45
    // hexadecimal is note 69 (A at 440 Hz) and 7F is velocity 127.
    const auto message = answer(prompt, "Input Midi Short Message", "90457F");
    if (!message)
        return;
    devices_.CheckMciFileName(*message);
    const auto device = chooseDevice(devices_.midiOutputNames(), "Select Midi Output Device in the list below: ",
                                     "Select Midi Output Device");
    if (!device)
        return;
    // The device number follows the word directly and the message comes after a blank: device 1
    // with the suggested message gives "MOUT1 90457F".
    mem_.ActionCommandText = "MOUT" + *device + " " + *message;
    copyToField();
}

// ---- Rows 4 and 5 ----

void CueActionBuilder::video(bool videoRow)
{
    // videoRow affects only this warning and the dialog's filters; both rows then treat the chosen
    // file alike.
    if (videoRow && mem_.WindowsNT5 != 0)
        devices_.WarnMciUnsupported();
    const auto chosen = chooseFile(
        videoRow ? "Avi Files (*.avi)|*.avi|MPEG Video Files (*.Mpg)|*.mpg|Active Movie Files (*.Mov)|*.mov|MPEG2 "
                   "Video Files (*.Mp2)|*.mp2|Mpeg2 DVD Files (*.Vob)|*.vob"
                 : "Mpeg Files (*.mpg)|*.mpg|Active Movie Files (*.mov)|*.mov|All Files (*.*)|*.*");
    if (!chosen)
        return;
    std::string file = *chosen;
    if (FileExists(file)) {
        devices_.CheckMciFileName(file);
        // Goes by the extension and not by the row, since the all-files filter of row 5 can also
        // return an AVI.
        if (LastUpper(file, 3) == "AVI") {
            const auto fullscreen = AskYesNo(prompts_,
                                             std::string("Do you want to play this Video fullscreen ?") + kCr +
                                                 "Warning, in fullscreen mode you have to wait until the end of the "
                                                 "film" + kCr +
                                                 "to start the lighting crossfade, otherwise in normal window mode "
                                                 "you are in multistasking" +
                                                 kCr + "(the crossfade is executed during the film)",
                                             "This is a video File", MsgIcon::None);
            // Turning the question down abandons the row, while No goes on and plays the film in a
            // window.
            if (!fullscreen)
                return;
            if (*fullscreen)
                file += " fullscreen";
        }
        // A MOV gets the word without being asked. An AVI that was just given it now ends in
        // "een", so the word cannot be added twice.
        if (LastUpper(file, 3) == "MOV")
            file += " fullscreen";
        mem_.ActionCommandText = "Play " + file;
    }
    copyToField();
}

// ---- Rows 6 and 7 ----

void CueActionBuilder::deviceFile(bool wave)
{
    const auto file = chooseFile(wave ? "Wave Files (*.Wav)|*.wav" : "Midi Files (*.Mid)|*.Mid");
    if (!file || !FileExists(*file))
        return;
    devices_.CheckMciFileName(*file);
    const auto device =
        wave ? chooseDevice(devices_.waveOutputNames(), "Select Audio Output Device in the list below: ",
                            "Select Audio Output Device")
             : chooseDevice(devices_.midiOutputNames(), "Select Midi Output Device in the list below: ",
                            "Select Midi Output Device");
    if (!device)
        return;
    // The device number joins the word without a blank, so a wave file on output 0 gives "Wave0 "
    // followed by the path.
    mem_.ActionCommandText = (wave ? "Wave" : "Midi") + *device + " " + *file;
    copyToField();
}

// ---- Rows 8 and 9 ----

void CueActionBuilder::clip(const char* word, const char* filter)
{
    const auto file = chooseFile(filter);
    if (!file)
        return;
    // word already ends in its separating blanks, so nothing is put between it and the path.
    if (FileExists(*file))
        mem_.ActionCommandText = word + *file;
    copyToField();
}

// ---- Row 22 ----

void CueActionBuilder::macroFile()
{
    const std::string text = "An " + shortName_ +
                             " Macro file is a text file that you can edit with Windows Notepad, containing many MCI "
                             "commands, one on each line. Like the old Dos Batch files, " +
                             productName_ +
                             " will execute MCI commands line by line. You can save this file as a normal text file  "
                             "(.TXT) , or as " +
                             shortName_ + " Macro File (.OVL).";
    if (prompts_.messageBox(text, "Do you want to send an " + shortName_ + " MCI Macro command file?",
                            MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Macros live in the program folder as .ovl; older ones were plain .txt files.
    const auto file = chooseFile(shortName_ + " Macro Files (*.ovl)|*.ovl|" + shortName_ +
                                     " Normal text MCI Macro Files (*.txt)|*.txt",
                                 {}, mem_.AppFolder);
    // The macro line is not built in ActionCommandText, so from here on the row either leaves
    // everything alone or writes the field directly.
    if (!file || !FileExists(*file))
        return;
    devices_.CheckMciFileName(*file);
    panel_.Text6.setText("MACRO " + *file);
}

// ---- Row 24 ----

void CueActionBuilder::winamp()
{
    // A stored location of more than nine characters is taken as the player's path and spares the
    // operator the search; a shorter or empty one leads to the file dialog.
    if (mem_.WinampLocation.size() > 9) {
        mem_.ActionCommandText = "SHELL " + mem_.WinampLocation;
    } else {
        prompts_.messageBox("Please locate Winamp Exe file in your computer",
                            "Warning select the right path for Winamp.exe", MsgButtons::Ok);
        const auto program = chooseFile("Locate Winamp exe File (*.exe)|*.exe", {}, "C:\\program files\\winamp");
        if (!program)
            return;
        if (FileExists(*program) && usableInProgramLine(*program)) {
            mem_.ActionCommandText = "SHELL " + TrimBlanks(*program);
            // Remembered only once the file has been found and accepted, so the next use of this
            // row skips the question.
            mem_.WinampLocation = TrimBlanks(*program);
        }
    }
    // The program part has to be in the field before the audio file is chosen, because the file is
    // appended to the field's text below.
    copyToField();
    // The player's line stands without a file: a file dialog turned down here adds none.
    const std::string file = chooseFile(
        "Mpeg 3 Audio File (*.mp3)|*.mp3|Winamp Playlist(*.m3u)|*.m3u|Wave File(*.Wav)|*.wav|All Files(*.*)|*.*",
        "Please locate audio file or Winamp Playlist to execute").value_or(std::string());
    if (FileExists(file) && usableInProgramLine(file)) {
        // The quotes keep a path with blanks together as one word of the program line.
        mem_.ActionCommandText = "\"" + file + "\"";
        // Appends to the field instead of calling copyToField: ActionCommandText now holds only
        // the quoted file, and copying it would overwrite the program part.
        panel_.Text6.setText(panel_.Text6.text() + " " + mem_.ActionCommandText);
    }
    // Set whether or not an audio file was added, but not reached when the search for the player
    // is turned down.
    mem_.MediaSyncKind = 18;
}

// ---- Row 27 ----

void CueActionBuilder::mediaPlayer()
{
    const auto file =
        chooseFile("Mpeg 3 Audio File (*.mp3)|*.mp3|Winamp Playlist(*.m3u)|*.m3u|Windows Media Player "
                   "Playlist(*.Asx)|*.asx|Wave File(*.Wav)|*.wav|All Files(*.*)|*.*",
                   "Please locate Media file or  Playlist to execute");
    if (!file)
        return;
    // Written straight to the field; ActionCommandText keeps its earlier value. If a step here
    // throws, runGuarded empties the field and warns.
    panel_.Text6.setText("WMP " + *file);
    mem_.MediaSyncKind = 22;
}

} // namespace stagora
