/*
 * Shows and steers one medium at a time in the media player window: CD audio or a media file
 * through MCI command strings, Winamp through its remote requests, or the player control embedded
 * in the window. ShowMemory holds the shared state, with MediaSyncKind choosing the branch,
 * MediaDevice naming the device and MediaTrackCount giving the length. A menu item or InitPlayer
 * sets these up; after that Timer1 calls MediaPlayerTick, which reads the position, stores it in
 * MediaPositionText and writes twelve position frames around it. For the MCI kinds, transport
 * methods put a start into FromPosi and perhaps an end into ToPosi, then call playunit, so both
 * must hold the wanted values before that call. The frames double as cue targets: yellow marks a
 * recorded cue, and the mouse handlers use that colour to begin a drag.
 */
#include "dmx/media/MediaPlayer.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MediaPlayerControl.h"
#include "dmx/media/PositionCodes.h"
#include "dmx/media/SyncModes.h"
#include "dmx/media/WinampRemote.h"
#include "platform/mci/Mci.h"
#include "platform/player/WinampProtocol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace stagora {

namespace {

// The window reads every reply into 128 characters, 127 of them text.
constexpr std::size_t kReplyRoom = 127;

// The number in a text, rounded to a whole number (halves to even).
long long Num(const std::string& text) { return RoundHalfEven(LeadingNumber(text)); }

// Cuts the fraction off instead of rounding, so 416.67 gives 416.
std::string Whole(double v) { return PlainForm(std::floor(v)); }

// The decimal text of a millisecond count.
std::string MsText(double ms) { return PlainForm(std::nearbyint(ms)); }

const char* const kBadName = "Invalid file name, Remember that long names are not allowed for MCI files";
const char* const kWinampTitle = "Warning select the right path for Winamp.exe";
const char* const kExeFilter = "Locate Winamp exe File (*.exe)|*.exe";
const char* const kWinampFolder = "C:\\program files\\winamp";

// A CD code moved on by plain addition, brought back onto a position the
// device accepts: frame tens 8 and 9 carry into the seconds, second 60 into
// the minutes, minute 100 into the track.
long long CarryCd(long long code)
{
    // The code reads as track, two digits of minutes, two of seconds and one of frame tens.
    // Carrying starts at the smallest field so that one overflow can run through: 299598 splits
    // into track 2, 99 min, 59 s, frame digit 8; the 8 makes second 60, that makes minute 100,
    // that makes track 3, and the result is 300000.
    long long f = code % 10, ss = code / 10 % 100, mm = code / 1000 % 100, t = code / 100000;
    ss += f / 8;
    f %= 8;
    mm += ss / 60;
    ss %= 60;
    t += mm / 100;
    mm %= 100;
    // A position read from a garbled caption can be any number: the track
    // saturates rather than overflowing.
    constexpr long long kLastTrack = std::numeric_limits<long long>::max() / 100000 - 1;
    // One track less than the quotient leaves room for the lower fields, at most 99597 after the
    // carries, which are added to t * 100000 below.
    t = std::clamp(t, -kLastTrack, kLastTrack);
    return t * 100000 + mm * 1000 + ss * 10 + f;
}

} // namespace

// Sets the texts shown before a medium is open and ties the timer and the window's load event to
// this object. Both handlers capture this, so the object must stay at its address for as long as
// either can still fire. The timer gets its interval here but is switched on in loadSteps.
MediaPlayer::MediaPlayer(MediaPlayerPorts ports, std::string appTitle, std::string brandShortName)
    : p_(ports), appTitle_(std::move(appTitle)), brandShortName_(std::move(brandShortName))
{
    Caption = appTitle_ + " Media Player";
    Label1.setCaption("0000000");
    Label2.setCaption("TRMMSSF");
    infotracks.setCaption("0000000");
    Label3.setCaption("Tot. Tracks");
    Label7.setCaption("00:00:00:00");
    Label8.setCaption("00:00:00:00");
    Label4.setCaption("Device Opened: None");
    Timer1.Interval = kMediaPlayerTickMs;
    Timer1.onTimer = [this] { MediaPlayerTick(); };
    p_.window.onLoad = [this] { loadSteps(); };
}

// ---------------------------------------------------------------- life

bool MediaPlayer::Loaded() const { return p_.window.Loaded(); }

void MediaPlayer::Load() { p_.window.Load(); }

// Runs from the window's onLoad handler, which the constructor sets, and so belongs to the loading
// of the window, whichever method asked for it.
void MediaPlayer::loadSteps()
{
    // Frame n+1 follows frame n after a gap of 30 twips (the designed frame: left 60, width 1005).
    constexpr long kFrameLeft = 60, kFrameWidth = 1005, kGap = 30;
    // Frame 1 stands at 60, frame 2 at 60 + 1035 = 1095, and frame 12 at 60 + 11 * 1035 = 11445
    // twips.
    for (int n = 1; n <= 12; ++n)
        Label5[std::size_t(n)].left = kFrameLeft + (n - 1) * (kFrameWidth + kGap);
    Timer1.Enabled = true;
    if (EnableMediaPositionTimer)
        EnableMediaPositionTimer();
    // The reference points last for one load of the window; ReferencePointClick refuses a line
    // that is no longer in the list.
    Combo1.clear();
    aggiornadelete();
    // The checkbox is read back from ShowMemory, where Check2Click keeps it, so the setting
    // outlives the window. aggiornadelete has already called view, hence the second call below to
    // show this value.
    Check2 = p_.mem.AutoFillPresetA == 1;
    view();
}

// The three tests run in turn on state that InitPlayer itself changes, so one activation can set
// the medium up more than once. With no length stored and SyncType 118, the first call sets the
// kind to 18, which satisfies the second test, and 118 % 100 satisfies the third.
void MediaPlayer::Activate()
{
    Load();
    if (mediaLength() < 1)
        InitPlayer();
    if (p_.mem.MediaSyncKind > 0)
        InitPlayer();
    if (p_.mem.SyncType % 100 == 18)
        InitPlayer();
}

void MediaPlayer::Unload()
{
    // The timer stops before the window goes, as a tick would still reach for the window's control
    // and redraw its frames.
    Timer1.Enabled = false;
    p_.window.Unload();
    view();
}

void MediaPlayer::SyncMenuClick(int index)
{
    if (index == 1)
        p_.sync.SelectSyncTypeForMedia();
}

void MediaPlayer::Check2Click(bool checked)
{
    Check2 = checked;
    p_.mem.AutoFillPresetA = checked ? 1 : 0;
}

// ---------------------------------------------------------------- helpers

std::uint32_t MediaPlayer::send(const std::string& command, std::string* reply)
{
    // Emptying the reply first means that a command that is not sent leaves no text of an earlier
    // command behind. The 0 returned in that case looks like success to the caller: playunit, for
    // one, then notes the medium as playing.
    if (reply)
        reply->clear();
    // Where the system has no direct media playback nothing is sent.
    if (p_.mem.WindowsNT5 != 0)
        return 0;
    const std::uint32_t rc = p_.mci.sendString(command, reply);
    if (reply && reply->size() > kReplyRoom)
        reply->resize(kReplyRoom);
    return rc;
}

// Drops the error code, so a caller sees a failed query only through the text that came back, and
// has to cope with an empty one.
std::string MediaPlayer::ask(const std::string& command)
{
    std::string reply;
    send(command, &reply);
    return reply;
}

// The unit depends on the kind: tracks for a CD, playlist entries for Winamp and the player
// control, tenths of a second for wave and MOV files, and the device's own units for kinds such as
// MIDI or AVI. Compare a position with it only where both use the same unit. 0 means that no
// medium is open.
long MediaPlayer::mediaLength() const { return p_.mem.MediaTrackCount; }

void MediaPlayer::setMediaLength(long n) { p_.mem.MediaTrackCount = n; }

// A length in milliseconds becomes tenths: the shown text less its last two characters.
bool MediaPlayer::lengthCut()
{
    // Works on the caption, not on the stored length, so infotracks must already show the
    // milliseconds: "12345" becomes "123", that is 12.3 seconds. The cut must be made once per
    // reading, as a second call would turn 123 into 1. A text of one character or none returns
    // false and changes nothing.
    const std::string& text = infotracks.caption();
    if (text.size() <= 1)
        return false;
    setMediaLength(long(Num(text.substr(0, text.size() - 2))));
    infotracks.setCaption(PlainForm(double(mediaLength())));
    return true;
}

// Run after a medium has been opened and its length stored. A length of 0 counts as nothing
// opened: the device names go to "None" and the kind to -1, for which the tick just writes "0"
// into the frames. A length still to be cut must therefore be cut before this call.
void MediaPlayer::commonTail()
{
    p_.mem.MediaPositionText = "1";
    if (mediaLength() == 0) {
        Label4.setCaption("Device Opened: None");
        p_.mem.MediaDevice = "None";
        MCIOpened = "None";
        p_.mem.MediaSyncKind = -1;
    }
}

void MediaPlayer::errorTail(std::uint32_t openError)
{
    // A file the player could not open is said by its cause; the long-name
    // text stays for a step that failed with no cause known.
    p_.prompts.messageBox(openError != 0 ? notOpenedText(openError) : std::string(kBadName), appTitle_);
    Label4.setCaption("Device Opened: CDAudio");
    p_.mem.MediaSyncKind = -1;
}

void MediaPlayer::view()
{
    if (onView)
        onView();
}

// ---------------------------------------------------------------- the Media Device menu

void MediaPlayer::MediaDeviceMenuClick(int index)
{
    Load();
    // The file items return at once because openFileItem and openActiveFile end with commonTail or
    // errorTail themselves. Item 18 clears this flag because setupControl stores the playlist's
    // entry count as the length, and commonTail would take a count of 0 as no medium and reset the
    // kind.
    bool tail = true;
    switch (index) {
    case 0: openCd(); break;
    case 1: openFileItem(1, "Wave Files (*.Wav)|*.wav", true); return view();
    case 2: openFileItem(2, "Midi Files (*.Mid)|*.mid", false); return view();
    case 3: openFileItem(3, "Avi Files (*.Avi)|*.avi", false); return view();
    case 4: openFileItem(4, "MPEG Video Files (*.Mpg)|*.mpg", false); return view();
    case 5: openFileItem(5, "Active Movie Files (*.Mov)|*.mov", true); return view();
    case 6: openFileItem(6, "All multimedia files (*.*)|*.*", false); return view();
    case 7: openFileItem(7, "Mpeg 3 Audio Files (*.Mp3)|*.mp3", true); return view();
    // Items 9 and 10 differ from item 6 in the dialog's filter alone; they share kind 6 and its
    // treatment everywhere else.
    case 9: openFileItem(6, "Mpeg2 DVD Files (*.Vob)|*.vob", false); return view();
    case 10: openFileItem(6, "Mpeg2 Files (*.Mp2)|*.mp2", false); return view();
    case 12:
        send("Close " + MCIOpened);
        openCd();
        break;
    case 13: openActiveFile(); return view();
    case 16: locateWinamp(); break;
    case 17: startWinamp(); return view();
    case 18:
        openInControl();
        tail = false;
        break;
    case 20:
        Unload();
        break;
    default: break; // the separators
    }
    if (tail)
        commonTail();
    view();
}

void MediaPlayer::openCd()
{
    // The warning does not end the opening. The steps go on with the flag still set, so send
    // passes nothing to the device and the replies stay empty.
    if (p_.mem.WindowsNT5 == -1)
        p_.mciMedia.WarnMciUnsupported();
    // InitPlayer sets up whichever medium is current, and the lines after it then turn kind,
    // device and labels over to the CD; the order cannot be swapped.
    InitPlayer();
    p_.mem.MediaSyncKind = 0;
    // Close comes before Open so that the device is opened afresh as shareable, and the time
    // format follows Open because it is a setting of the opened device. From here positions are in
    // track, minute, second and frame, the form PutPoints and CutPoints are used with.
    for (const char* c : {"Status CDAudio mode", "Close CDAudio", "Open CDAudio Shareable", "set CDAudio time format tmsf"})
        send(c);
    const std::string tracks = ask("Status CDAudio Number of tracks");
    infotracks.setCaption(tracks);
    setMediaLength(long(Num(tracks)));
    FromPosi = "1";
    MCIOpened = "CDAudio";
    p_.mem.MediaDevice = "CDAudio";
    Label4.setCaption("Device Opened: CDAudio");
    Label1.setCaption("000000");
    Label2.setCaption("TMMSSFR");
    Label3.setCaption("Tot. Tracks");
}

void MediaPlayer::openFileItem(int kind, const std::string& filter, bool cut)
{
    if (p_.mem.WindowsNT5 == -1)
        p_.mciMedia.WarnMciUnsupported();
    // Nothing chosen leaves the medium open so far as it was, its length uncut.
    const bool loaded = loadMediaFile(filter, kind);
    // lengthCut fails when the length reply has fewer than two characters, as after an open that
    // failed and gave no length. errorTail then replaces commonTail, so one message appears and
    // not two.
    if (loaded && cut && !lengthCut())
        return errorTail(openError_);
    // An item without the length cut meets the same file: it says why too.
    if (loaded && openError_ != 0)
        p_.prompts.messageBox(notOpenedText(openError_), appTitle_);
    commonTail();
}

std::string MediaPlayer::notOpenedText(std::uint32_t openError) const
{
    return "Cannot play " + MCIOpened + ": " + p_.mci.errorText(openError);
}

// Opens the chosen file under the kind already set, whatever its extension, and does not tell the
// caller whether a file was chosen.
void MediaPlayer::LoadMediaFile(const std::string& filter) { loadMediaFile(filter, p_.mem.MediaSyncKind); }

bool MediaPlayer::loadMediaFile(const std::string& filter, int kind)
{
    FileDialogRequest request;
    request.filter = filter;
    const std::optional<std::string> chosen = p_.prompts.fileDialog(request);
    // On this return nothing has been touched, and openError_ still holds the result of an earlier
    // open. Callers must look at the returned flag before they read it.
    if (!chosen || !FileExists(*chosen))
        return false;
    const std::string& path = *chosen;
    p_.mciMedia.CheckMciFileName(path);
    // MCIOpened still names the previous medium here and is overwritten just below, so the close
    // has to come first. It is sent only if the last play without an end position succeeded.
    if (MciPlaying == -1)
        send("Close " + MCIOpened + " wait");
    MCIOpened = path;
    FromPosi = "1";
    Label4.setCaption("Device Opened: " + path);
    Label1.setCaption("0");
    Label3.setCaption("Tot. Frames");
    Label2.setCaption("Frames");
    if (kind == 5) {
        // A MOV file is tried as mpegvideo first and then by the system's own choice of device;
        // openError_ keeps the result of the last attempt. Kind 7 has the first attempt alone.
        openError_ = send("Open " + path + " type mpegvideo");
        if (openError_ != 0)
            openError_ = send("Open " + path);
    } else if (kind == 7) {
        openError_ = send("Open " + path + " type mpegvideo");
    } else {
        openError_ = send("Open " + path);
    }
    const std::string length = ask("Status " + path + " length");
    infotracks.setCaption(length);
    // Kind, device and length change together.
    p_.mem.MediaSyncKind = kind;
    p_.mem.MediaDevice = MCIOpened;
    setMediaLength(long(Num(length)));
    Slider1.min = 1;
    Slider1.max = mediaLength();
    // One tick mark per fiftieth of the length: a length of 5000 gives a mark every 100.
    Slider1.tickFrequency = long(RoundHalfEven(double(Slider1.max) * 0.02));
    return true;
}


// Takes over a medium that is already open: no Open is sent, and MediaFile is used as the device
// name in the Status command. The WAV and MID cue commands leave the alias they opened in that
// field when the synchronisation type follows them.
void MediaPlayer::openActiveFile()
{
    MCIOpened = p_.mem.MediaFile;
    FromPosi = "1";
    Label4.setCaption("Device Opened: " + MCIOpened);
    p_.mem.MediaDevice = MCIOpened;
    Label1.setCaption("0");
    Label3.setCaption("Tot. Frames");
    Label2.setCaption("Frames");
    const std::string length = ask("Status " + MCIOpened + " length");
    infotracks.setCaption(length);
    setMediaLength(long(Num(length)));
    // The kind by the first of these texts found anywhere in the name.
    const std::string name = ToUpperAscii(p_.mem.MediaFile);
    struct Mark {
        const char* text;
        int kind;
        bool cut;
    };
    static constexpr Mark kMarks[] = {{"CDAUDIO", 0, false}, {"WAV", 1, true}, {"MID", 2, false}, {"AVI", 3, false},
                                      {"MOV", 5, true},      {"MPG", 4, false}, {"MP3", 7, false}};
    // A name that matches none of the marks gets kind 6, the same as the menu's "All multimedia
    // files".
    int kind = 6;
    bool cut = false;
    for (const Mark& m : kMarks)
        if (name.find(m.text) != std::string::npos) {
            kind = m.kind;
            cut = m.cut;
            break;
        }
    p_.mem.MediaSyncKind = kind;
    if (cut && !lengthCut())
        return errorTail();
    if (p_.prompts.messageBox("Auto select the right Synchro Mode?", brandShortName_ + " Media Player",
                              MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        p_.sync.SelectSyncTypeForMedia();
    commonTail();
}

void MediaPlayer::locateWinamp()
{
    p_.prompts.messageBox("Please locate Winamp 2.x Exe file in your computer, If you want to install Winamp 3.x "
                          "remember to install also the winamp 2 to 3 bridge for full compability, you can "
                          "download this file from the player's download site",
                          kWinampTitle);
    FileDialogRequest request;
    request.filter = kExeFilter;
    request.folder = kWinampFolder;
    const std::optional<std::string> chosen = p_.prompts.fileDialog(request);
    // A cancelled dialog, or a name that does not exist, leaves the location known so far in
    // place.
    if (chosen && FileExists(*chosen))
        p_.mem.WinampLocation = TrimBlanks(*chosen);
}

void MediaPlayer::startWinamp()
{
    std::string program;
    // A stored location of ten or more characters is taken as a path without looking at the disk;
    // a shorter one brings up the dialog, and its answer is remembered for the next start.
    if (p_.mem.WinampLocation.size() > 9) {
        program = p_.mem.WinampLocation;
    } else {
        p_.prompts.messageBox("Please locate Winamp Exe file in your computer", kWinampTitle);
        FileDialogRequest request;
        request.filter = kExeFilter;
        request.folder = kWinampFolder;
        request.title = "Please locate Winamp Exe file in your computer";
        const std::optional<std::string> chosen = p_.prompts.fileDialog(request);
        if (chosen && FileExists(*chosen)) {
            program = TrimBlanks(*chosen);
            p_.mem.WinampLocation = program;
        }
    }
    // No player known and none chosen: there is nothing to start.
    if (program.empty())
        return;
    FileDialogRequest request;
    request.filter = "Mpeg 3 Audio File (*.mp3)|*.mp3|Winamp Playlist(*.m3u)|*.m3u|Wave File(*.Wav)|*.wav|All "
                     "Files(*.*)|*.*";
    request.title = "Please locate audio file or Winamp Playlist to execute";
    std::vector<std::string> args;
    // Turning this dialog down still starts the player, with no argument. The quoted path goes
    // into ActionCommandText alone, while the launcher gets the bare path.
    if (const std::optional<std::string> file = p_.prompts.fileDialog(request); file && FileExists(*file)) {
        p_.mem.ActionCommandText = "\"" + *file + "\"";
        args.push_back(*file);
    }
    // Must be set before InitPlayer, which branches to setupWinamp on it. commonTail then judges
    // the entry count stored there: 0 puts the kind back to -1.
    p_.mem.MediaSyncKind = 18;
    // The player gets the file as its one argument; no command interpreter reads the name.
    p_.launcher.start(program, args);
    InitPlayer();
    commonTail();
}

void MediaPlayer::openInControl()
{
    FileDialogRequest request;
    request.filter = "Mpeg 3 Audio File (*.mp3)|*.mp3|Windows Media Player Playlist(*.Asx)|*.asx|Winamp "
                     "Playlist(*.m3u)|*.m3u|Wave File(*.Wav)|*.wav|Mpeg1 Files (*.mpg)|*.mpg|Mpeg1 Files "
                     "(*.mp1)|*.mp1|AVI Files (*.Avi)|*.avi|Mpeg2 DVD Files (*.Vob)|*.vob|All Files(*.*)|*.*";
    request.title = "Please locate audio file or Winamp Playlist to execute";
    // A dialog turned down keeps the player and the synchronisation as they were.
    const std::optional<std::string> path = p_.prompts.fileDialog(request);
    if (!path)
        return;
    // The kind is set and the path handed over before InitPlayer, as setupControl then reads
    // duration and entry count from the control.
    p_.mem.MediaSyncKind = 22;
    if (RunCueCommand)
        RunCueCommand("WMP " + *path);
    InitPlayer();
}

// ---------------------------------------------------------------- set-up

void MediaPlayer::InitPlayer()
{
    Load();
    // Cleared on each set-up because setupControl alone turns them on; without this the control
    // would stay visible after a change to another medium.
    MP1Visible = false;
    Command1_5Visible = false;
    ShowMemory& m = p_.mem;
    // The last two digits choose, so 18 and 118 both give 18. For 18, 22 and 23 the
    // synchronisation type overrules the kind stored in memory; for other values the stored kind
    // decides.
    const int t = m.SyncType % 100;
    if (t == 18)
        m.MediaSyncKind = 18;
    if (m.MediaSyncKind == 18)
        return setupWinamp();
    if (t == 22)
        m.MediaSyncKind = 22;
    if (m.MediaSyncKind == 22)
        return setupControl();
    if (t == 23)
        m.MediaSyncKind = 23;
    if (m.MediaSyncKind == 23)
        return setupControl();
    MCIOpened = m.MediaDevice;
    // A device name that is not an existing file ends up at the CD, including "None" and a file
    // that has since been removed, provided no file of that name exists.
    if (FileExists(MCIOpened) && ToUpperAscii(m.MediaDevice) != "CDAUDIO")
        setupMciFile();
    else
        setupCd();
    // Reached by MCI media alone, since the Winamp and control branches have returned with sliders
    // or labels of their own. The slider has one mark per track for a CD and one per fiftieth of
    // the length otherwise.
    if (mediaLength() != 0) {
        Slider1.min = 1;
        Slider1.max = mediaLength();
        Slider1.tickFrequency = m.MediaSyncKind == 0 ? 1 : long(RoundHalfEven(double(Slider1.max) * 0.02));
    } else {
        Label4.setCaption("Device Opened: None");
        m.MediaDevice = "None";
        MCIOpened = "None";
        m.MediaSyncKind = -1;
    }
    tickLabels();
    view();
}

// The position request answers the length in seconds when its argument is 1 and the position in
// milliseconds when it is 0, as tickWinamp uses it. The slider runs in milliseconds because
// SliderMouseUp passes its value straight on as a seek: 240 seconds give a maximum of 240000 and a
// mark every 4800.
void MediaPlayer::setupWinamp()
{
    const std::int32_t entries = p_.winamp.Request(player::kRequestEntryCount, 0);
    const std::int32_t seconds = p_.winamp.Request(player::kRequestPosition, 1);
    Label2.setCaption("TRCCCCCC");
    Label8.setCaption(MsToTimeCode(MsText(double(seconds) * 1000)));
    Slider1.min = 1;
    Slider1.max = long(seconds) * 1000;
    Slider1.tickFrequency = long(RoundHalfEven(double(Slider1.max) * 0.02));
    infotracks.setCaption(PlainForm(entries));
    setMediaLength(entries);
    Label4.setCaption("Device Opened: WINAMP Player");
    view();
}

void MediaPlayer::setupControl()
{
    MP1Visible = true;
    Command1_5Visible = true;
    MediaPlayerControl& mp1 = p_.window.MP1();
    const double duration = mp1.Property(mp1::Duration);
    // A duration that is infinite, not a number, zero or negative counts as 0, which keeps the
    // rounding and the scale labels below on a usable value.
    const double d = std::isfinite(duration) && duration > 0 ? double(RoundHalfEven(duration)) : 0;
    Label2.setCaption("TRCCCCCC");
    Label8.setCaption(MsToTimeCode(MsText(d * 1000)));
    setMediaLength(long(mp1.Property(mp1::EntryCount)));
    infotracks.setCaption(PlainForm(double(mediaLength())));
    const std::string& line = p_.mem.CommandLine;
    Label4.setCaption("Device Opened: Windows Media Player " + (line.size() > 4 ? line.substr(4) : std::string()));
    // Thirteen labels divide the duration, in hundredths of a second, into twelve equal parts. For
    // 120 seconds they read 0, 1000, 2000 up to 12000, and stand from 120 to 120 + 12 * 719 =
    // 8748.
    for (int i = 0; i <= 12; ++i) {
        PlacedLabel& l = Label12[std::size_t(i)];
        l.setCaption(Whole(i * (d * 100 / 12)));
        l.left = 120 + i * 719;
    }
    view();
}

void MediaPlayer::setupMciFile()
{
    const int kind = p_.mem.MediaSyncKind;
    const std::string& f = MCIOpened;
    FromPosi = "1";
    Label4.setCaption("Device Opened: " + f);
    Label1.setCaption("0");
    Label3.setCaption("Frames");
    Label2.setCaption("Frames");
    // Milliseconds come first because the time code in Label8 is made from them. Kinds other than
    // 1 and 5 then change to their own unit and ask for the length again, since the stored length
    // has to match the positions that play and seek will use.
    send("Set " + f + " time format ms");
    std::string length = ask("Status " + f + " length");
    Label8.setCaption(MsToTimeCode(length));
    if (kind == 2)
        send("Set " + f + " time format song pointer");
    else if (kind != 1 && kind != 5)
        send("Set " + f + " time format frames");
    if (kind != 1 && kind != 5)
        length = ask("Status " + f + " length");
    infotracks.setCaption(length);
    setMediaLength(long(Num(length)));
    if (kind == 1 || kind == 5 || kind == 7)
        lengthCut(); // a failing cut leaves the length as read
}

void MediaPlayer::setupCd()
{
    Slider1.tickFrequency = 0;
    MCIOpened = "CDAudio";
    p_.mem.MediaSyncKind = 0;
    for (const char* c : {"Status CDAudio mode", "Close CDAudio", "Open CDAudio Shareable", "Set CDaudio time format ms"})
        send(c);
    // The total is read while the device still counts in milliseconds. The next command returns it
    // to tmsf, which the play and seek commands for the CD rely on, so these two must stay in this
    // order.
    Label8.setCaption(MsToTimeCode(ask("Status CDaudio length")));
    send("set CDAudio time format tmsf");
    const std::string tracks = ask("Status CDAudio Number of tracks");
    infotracks.setCaption(tracks);
    setMediaLength(long(Num(tracks)));
    Label3.setCaption("Tracks");
    FromPosi = "1";
    p_.mem.MediaDevice = "CDAudio";
    Label4.setCaption("Device Opened: CDAudio");
}

void MediaPlayer::tickLabels()
{
    const double length = double(mediaLength());
    const bool cd = p_.mem.MediaSyncKind == 0;
    // The CD's labels spread over the window's width less 500 twips.
    const long w = long(std::floor(double(RoundHalfEven(double(kMediaPlayerWidth - 500))) / 12));
    for (int i = 0; i <= 12; ++i) {
        PlacedLabel& l = Label12[std::size_t(i)];
        const double v = std::floor(i * (length / 12));
        l.setCaption(PlainForm(cd ? 1 + v : v));
        l.left = 120 + i * (cd ? w : 719);
    }
    // CD labels start at track 1, so the last one would come out one too high: with 12 tracks it
    // reads 1 + 12 = 13 and is replaced by 12 here.
    if (cd)
        Label12[12].setCaption(PlainForm(length));
}

// ---------------------------------------------------------------- transport the tick uses

void MediaPlayer::playunit()
{
    // Plays from FromPosi to ToPosi when they form a usable range and otherwise from FromPosi to
    // the end. On a CD a start that PutPoints cannot convert sends nothing.
    const int kind = p_.mem.MediaSyncKind;
    if (kind == 0) {
        const std::optional<std::string> from = PutPoints(FromPosi);
        if (!from)
            return;
        // A CD code has at least six digits, 100000 being the start of track 1, so an end of five
        // characters or fewer, or an empty one, means play on without an end.
        if (ToPosi.size() <= 5) {
            send("Play CDAudio from " + *from);
        } else if (const std::optional<std::string> to = PutPoints(ToPosi)) {
            send("Play  CDAudio from " + *from + " to " + *to);
        }
        return;
    }
    // Wave, MOV and MP3 play in milliseconds: the tenths of a code with "00".
    const bool tenths = kind == 1 || kind == 5 || kind == 7;
    // Positions of these kinds are tenths of a second while the device counts milliseconds, so two
    // zeros are appended to the text: "123" is sent as "12300".
    const std::string unit = tenths ? "00" : "";
    const std::string end = tenths ? " " : "";
    if (MciPlaying == -1)
        send("Stop " + MCIOpened + " wait");
    const double from = LeadingNumber(FromPosi), to = LeadingNumber(ToPosi);
    // A range must run forwards and end within the medium. An old or empty ToPosi fails this test
    // and gives an open-ended play, the one case in which MciPlaying is updated: -1 when the
    // device accepted it, 0 when not.
    if (from < to && to <= double(mediaLength())) {
        send("Play " + MCIOpened + " from " + FromPosi + unit + " to " + ToPosi + unit + end);
    } else {
        MciPlaying = send("Play " + MCIOpened + " from " + FromPosi + unit + end) == 0 ? -1 : 0;
    }
}

// ---------------------------------------------------------------- the display tick

void MediaPlayer::MediaPlayerTick()
{
    // The kinds: -1 nothing open, 0 CD, 1 wave, 2 MIDI, 3 AVI, 4 MPEG, 5 MOV, 6 other files, 7
    // MP3, 18 Winamp, 22 and 23 the player control. tickMciFile serves the file kinds and tells
    // tenths from other units itself.
    switch (const int kind = p_.mem.MediaSyncKind) {
    case -1:
        for (int i = 1; i <= 12; ++i)
            Label5[std::size_t(i)].setCaption("0");
        break;
    case 0: tickCd(); break;
    case 1:
    case 5:
    case 7: tickMciFile(kind); break;
    case 18: tickWinamp(); break;
    case 22:
    case 23: tickControl(); break;
    default: tickMciFile(kind); break;
    }
    view();
}

void MediaPlayer::tickCd()
{
    // The format is switched to milliseconds for the time code and back to tmsf before the
    // position is read again, as the frames, CutPoints and cdRewindTarget work from the tmsf text.
    send("Set " + MCIOpened + " time format ms");
    Label7.setCaption(MsToTimeCode(ask("Status " + MCIOpened + " position")));
    send("set CDAudio time format tmsf");
    const std::string reply = ask("Status CDaudio position");
    // Eleven characters hold the four two-digit fields with their colons; cdRewindTarget picks
    // them out at offsets 0, 3 and 6.
    currentposition3 = reply.substr(0, 11);
    Label1.setCaption(CutPoints(reply));
    p_.mem.MediaPositionText = Label1.caption();
    // While a wind button is held, IncrTips grows by one per tick, so the steps get longer until
    // ToolbarMouseUp sets it back to 1. With the CD paused, rewinding sends no play, whereas
    // winding forward plays from the new place and pauses there again.
    if (Button5Pressed == -1) {
        IncrTips += 1;
        const std::string target = cdRewindTarget();
        if (CDpause == 0)
            send("Play  CDAudio from " + target);
    }
    if (Button6Pressed == -1) {
        IncrTips += 1;
        FromPosi = PlainForm(double(CarryCd(RoundHalfEven(LeadingNumber(p_.mem.MediaPositionText) + IncrTips))));
        playunit();
        if (CDpause == -1)
            send("Pause CDAudio ");
    }
    // Frame 6 shows the present position. The five before it and the six after it are reached by
    // repeated single steps, because CD codes are not consecutive numbers.
    const long long code = RoundHalfEven(LeadingNumber(p_.mem.MediaPositionText));
    Label5[6].setCaption(PlainForm(double(code)));
    long long back = code;
    for (int i = 5; i >= 1; --i) {
        back = StepCdBackward(back);
        // Codes up to 99999 would lie in track 0, so stepping back stops at the beginning of track
        // 1.
        Label5[std::size_t(i)].setCaption(back <= 99999 ? "100000" : PlainForm(double(back)));
    }
    long long ahead = code;
    for (int i = 7; i <= 12; ++i) {
        ahead = StepCdForward(ahead);
        Label5[std::size_t(i)].setCaption(PlainForm(double(ahead)));
    }
    // On a CD, FromPosi follows the last frame on every tick. A method that wants to play from
    // elsewhere has to set it right before it calls playunit.
    FromPosi = Label5[12].caption();
    colourFrames();
    // The slider moves when the last digit of the code is 1 and the user is not holding it. It
    // counts tracks on a CD: 305121 puts it at 3.
    if (code % 10 == 1 && SliderDown == 0)
        Slider1.value = long(RoundHalfEven(double(code) / 100000));
}

void MediaPlayer::tickMciFile(int kind)
{
    const bool tenths = kind == 1 || kind == 5 || kind == 7;
    if (tenths) {
        send("Set " + MCIOpened + " time format ms");
        const std::string reply = ask("Status " + MCIOpened + " position");
        Label7.setCaption(MsToTimeCode(reply));
        // A reply that yields no code leaves the last position standing, so label and memory do
        // not jump on a failed query.
        if (const std::optional<std::string> code = TenthsPositionCode(reply)) {
            Label1.setCaption(*code);
            p_.mem.MediaPositionText = *code;
        }
    } else {
        if (kind != 4) {
            send("Set " + MCIOpened + " time format milliseconds");
            Label7.setCaption(MsToTimeCode(ask("Status " + MCIOpened + " position ")));
        } else {
            Label7.setCaption(MsToTimeCode(""));
        }
        if (kind == 2)
            send("Set " + MCIOpened + " time format song pointer");
        else if (kind != 4)
            send("Set " + MCIOpened + " time format frames");
        const std::string position = ask("Status " + MCIOpened + " position ");
        // A position of 0 or less is not taken over; the last one seen stays in the label and in
        // memory.
        if (LeadingNumber(position) > 0) {
            Label1.setCaption(position);
            p_.mem.MediaPositionText = position;
        }
    }
    fastWind();
    const double code = LeadingNumber(p_.mem.MediaPositionText);
    linearFrames(code, true);
    colourFrames();
    if (RoundHalfEven(code) % 10 == 1 && SliderDown == 0)
        Slider1.value = long(RoundHalfEven(code));
}

void MediaPlayer::fastWind()
{
    // Winding works from FromPosi, not from the position just read, so its steps add up across
    // ticks. With IncrTips at 1 and a start of 100, the ticks go to 98, 95 and 91. Backwards it
    // stops at 1; forwards a step that would reach the length is not made.
    if (Button5Pressed == -1) {
        IncrTips += 1;
        const double d = LeadingNumber(FromPosi) - IncrTips;
        FromPosi = d > 0 ? PlainForm(d) : "1";
        playunit();
    }
    if (Button6Pressed == -1) {
        IncrTips += 1;
        const double s = LeadingNumber(FromPosi) + IncrTips;
        if (s < double(mediaLength())) {
            FromPosi = PlainForm(s);
            playunit();
        }
    }
}

void MediaPlayer::tickWinamp()
{
    const std::int32_t index = p_.winamp.Request(player::kRequestEntry, 0);
    const std::int32_t ms = p_.winamp.Request(player::kRequestPosition, 0);
    const std::int32_t seconds = p_.winamp.Request(player::kRequestPosition, 1);
    Label1.setCaption(LastTwoDigits(index + 1) + (ms >= 100 ? PlainForm(std::floor(ms / 100.0)) : std::string()));
    Label7.setCaption(MsToTimeCode(PlainForm(ms)));
    const double code = WinampPositionCode(index, ms);
    p_.mem.MediaPositionText = PlainForm(code);
    const double total = double(seconds) * 1000;
    Label8.setCaption(MsToTimeCode(MsText(total)));
    if (std::fmod(code, 10) == 1 && SliderDown == 0)
        Slider1.value = ms;
    // The slider's range is rewritten only when the length differs from the one seen last, for
    // example after Winamp moves to another entry.
    if (total != OldretvalueB) {
        Slider1.max = long(total);
        OldretvalueB = total;
    }
    linearFrames(code, false);
    colourFrames();
}

void MediaPlayer::tickControl()
{
    MediaPlayerControl& mp1 = p_.window.MP1();
    const double seconds = mp1.Property(mp1::Position);
    // A position that is negative or not a finite number counts as 0, so the conversions below get
    // a usable value.
    const double s = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const double tenths = std::floor(s * 10);
    const double entryRead = mp1.Property(mp1::Entry);
    const long entry = entryRead < 1 ? 1 : long(entryRead);
    const double duration = mp1.Property(mp1::Duration);
    const int kind = p_.mem.MediaSyncKind;
    const double code = MediaControlPositionCode(entry, s, kind == 23);
    p_.mem.MediaPositionText = PlainForm(code);
    Label1.setCaption(LastTwoDigits(entry) + PlainForm(tenths));
    Label8.setCaption(MsToTimeCode(MsText(duration * 1000)));
    Label7.setCaption(MsToTimeCode(MsText(tenths * 100)));
    OldretvalueB = duration * 1000;
    const long entries = long(mp1.Property(mp1::EntryCount));
    // At least one entry is assumed, so that the length does not read as "no medium open" while
    // the tick runs.
    setMediaLength(entries == 0 ? 1 : entries);
    infotracks.setCaption(PlainForm(double(mediaLength())));
    linearFrames(code, false);
    colourFrames();
    // The slider is in percent here, the scale SliderScroll turns back into seconds: 30 of 120
    // seconds give 25. The test on the duration also keeps the division away from zero.
    if (SliderDown == 0 && duration > 0)
        Slider1.value = long(std::trunc(s * 100 / duration));
}

void MediaPlayer::linearFrames(double code, bool capAtLength)
{
    const double length = double(mediaLength());
    for (int i = 1; i <= 12; ++i) {
        // Frame 6 gets the code itself: 100 fills the frames with 95 to 106. Values below 1 are
        // shown as "1". The cap at the length is for MCI files alone, because for Winamp and the
        // control the length counts playlist entries and cannot be compared with a position.
        const double v = code - 6 + i;
        Label5[std::size_t(i)].setCaption(v <= 0 ? "1" : capAtLength && v > length ? PlainForm(length) : PlainForm(v));
    }
}

void MediaPlayer::colourFrames()
{
    const ShowMemory& m = p_.mem;
    for (int i = 1; i <= 12; ++i) {
        PlacedLabel& frame = Label5[std::size_t(i)];
        const double v = LeadingNumber(frame.caption());
        // Yellow overrides the red of the present position and the cyan of the others when a cue
        // number equals the frame's value exactly. PositionFrameMouseDown relies on this colour,
        // so it must be renewed whenever the captions change.
        Rgb colour = i == 6 ? kRed : kCyan;
        for (int k = 1; k <= m.CueCount; ++k)
            if (m.CueNumbers[k] == v) {
                colour = kYellow;
                break;
            }
        frame.setColor(colour);
    }
}


// ---------------------------------------------------------------- transport

std::string MediaPlayer::cdRewindTarget()
{
    // Goes back in the largest part that still fits, here for n = 3. From 03:05:12 the seconds
    // suffice and give 03:05:9:00. From 03:05:02 it takes the start of the previous minute,
    // 03:04:00:00, and from 03:02:02 the last second of that minute, 03:01:59:00. In minute 0 it
    // asks for the length of the previous track and aims at its end.
    const long n = long(std::floor(IncrTips));
    const std::string& cp = currentposition3;
    const auto field = [&cp](std::size_t at) { return long(LeadingNumber(cp.size() > at ? cp.substr(at, 2) : "")); };
    const long tt = field(0), mm = field(3), ss = field(6);
    if (ss - n > 0)
        return cp.substr(0, 6) + std::to_string(ss - n) + ":00";
    if (mm - n > 0)
        return cp.substr(0, 3) + std::to_string(mm - 1) + ":00:00";
    if (mm - 1 >= 0)
        return cp.substr(0, 3) + std::to_string(mm - 1) + ":59:00";
    const std::string length = ask("Status CDAudio track " + std::to_string(tt - 1) + " length");
    return std::to_string(tt - 1) + ":" + length.substr(0, 5) + ":00";
}

void MediaPlayer::wait(double seconds)
{
    // With no hook set there is no pause, and the play and pause commands around a call follow
    // each other directly.
    if (WaitSeconds)
        WaitSeconds(seconds);
}

void MediaPlayer::playunitwait()
{
    // The counterpart of playunit for trying out a stretch: "wait" holds the caller until the end
    // is reached, so PositionFrameMouseDown can seek back afterwards. For a file without a usable
    // range the play is sent without "wait" and the call returns at once.
    const int kind = p_.mem.MediaSyncKind;
    if (kind == 18)
        return;
    if (kind == 0) {
        const std::optional<std::string> from = PutPoints(FromPosi);
        if (!from)
            return;
        if (ToPosi.size() <= 5) {
            send("Play CDAudio from " + *from + " wait");
        } else if (const std::optional<std::string> to = PutPoints(ToPosi)) {
            send("Play  CDAudio from " + *from + " to " + *to + " wait");
        }
        return;
    }
    const bool tenths = kind == 1 || kind == 5 || kind == 7;
    if (MciPlaying == -1 || !tenths)
        send("Stop " + MCIOpened + " wait");
    const std::string unit = tenths ? "00" : "";
    const double from = LeadingNumber(FromPosi), to = LeadingNumber(ToPosi);
    if (from < to && to <= double(mediaLength()))
        send("Play " + MCIOpened + " from " + FromPosi + unit + " to " + ToPosi + unit + " wait");
    else
        MciPlaying = send("Play " + MCIOpened + " from " + FromPosi + unit + (tenths ? " " : "")) == 0 ? -1 : 0;
}

void MediaPlayer::SeekUnit(std::string position)
{
    position = TrimBlanks(position);
    const int kind = p_.mem.MediaSyncKind;
    // A CD is stopped before the seek and its position is not compared with the length, which
    // counts tracks and is not a CD code.
    if (kind == 0) {
        send("Stop CDAudio ");
        if (const std::optional<std::string> at = PutPoints(TrimCdPositionMinus(position)))
            send("Seek CDAudio to " + *at);
        return;
    }
    const double v = LeadingNumber(position);
    // Both ends are excluded: 0 and the length itself send nothing. The caller is not told, so a
    // refused seek looks the same as one that was made.
    if (!(v > 0 && v < double(mediaLength())))
        return;
    const bool tenths = kind == 1 || kind == 5 || kind == 7;
    send("Seek " + MCIOpened + " to " + position + (tenths ? "00" : "") + " wait");
}

void MediaPlayer::MediaTransportClick(int button)
{
    // Indexed by button number; entry 0 is a filler because buttons count from 1. A zero entry (3,
    // 8 and 11) means that the button sends nothing to Winamp. The range check below must come
    // before the table is used.
    static constexpr std::int32_t kPlayerCommands[13] = {0,     40045, 40047, 0,     40044, 40144, 40148,
                                                         40048, 0,     40320, 40154, 0,     40046};
    if (button < 1 || button > 12)
        return;
    ShowMemory& m = p_.mem;
    const int kind = m.MediaSyncKind;
    if (kind == 18) {
        if (kPlayerCommands[button] != 0)
            p_.winamp.Command(kPlayerCommands[button]);
        return;
    }
    const double pos = LeadingNumber(m.MediaPositionText);
    const bool cd = kind == 0;
    switch (button) {
    case 1:
        // Play ends a pause and drops an old end position, so the medium runs on from FromPosi.
        CDpause = 0;
        ToPosi.clear();
        playunit();
        break;
    case 2: send(cd ? "stop CDAudio " : "Stop " + MCIOpened + " wait"); break;
    case 4:
        if (cd) {
            const long long t = Num(ask("Status CDAudio current track "));
            // In the first track there is none before it, so nothing happens. From track 3 the
            // code becomes "200000", the start of track 2.
            if (t <= 1)
                return;
            FromPosi = std::to_string(t - 1) + "00000";
        } else {
            FromPosi = pos - 100 > 0 ? StrForm(pos - 100) : "1";
        }
        playunit();
        break;
    case 5:
        if (cd) {
            const std::string target = cdRewindTarget();
            m.CueStrings(1, 0) = CutPoints(target);
            if (CDpause != -1)
                send("Play  CDAudio from " + target);
        } else {
            FromPosi = pos - 5 > 0 ? StrForm(pos - 5) : "1";
            playunit();
        }
        break;
    case 6:
        if (cd) {
            // One second on, carried into the next minute as the device needs.
            FromPosi = StrForm(double(CarryCd(RoundHalfEven(pos) + 10)));
            if (CDpause != -1)
                playunit();
        } else if (pos + 5 < double(mediaLength())) {
            FromPosi = StrForm(pos + 5);
            playunit();
        }
        break;
    case 7:
        if (cd) {
            // Dividing by 100000 leaves the track number, which must be below the number of
            // tracks. With 12 tracks, position 1130000 gives about 11.3 and goes on; in track 12
            // the button does nothing.
            if (!((pos + 1) / 100000 < double(mediaLength())))
                return;
            const long long t = Num(ask("Status CDAudio current track "));
            FromPosi = std::to_string(t + 1) + "00000";
            playunit();
        } else if (pos + 100 < double(mediaLength())) {
            FromPosi = StrForm(pos + 100);
            playunit();
        }
        break;
    case 9:
        if (!cd)
            FromPosi = m.MediaPositionText;
        // Adds the present position to the reference points, from which ReferencePointClick can
        // play again.
        Combo1.push_back(m.MediaPositionText);
        break;
    case 10:
        if (cd) {
            // Noted before the jump to the first track, so that the place just left can be called
            // up again from the reference points.
            const std::string before = m.MediaPositionText;
            FromPosi = "100000";
            playunit();
            Combo1.push_back(before);
        } else {
            FromPosi = "1";
            playunit();
        }
        break;
    case 12:
        FromPosi = m.MediaPositionText;
        // While this flag stands, the CD's step buttons and held rewinding do not start playing.
        // The Play button and ReferencePointClick clear it.
        CDpause = -1;
        send(cd ? "Pause CDAudio " : "Pause " + MCIOpened);
        break;
    default: break;
    }
    view();
}

// Only notes that a button is held; the winding itself is done by the tick. ToolbarMouseUp must
// follow, or the tick goes on winding with growing steps.
void MediaPlayer::ToolbarMouseDown(int button)
{
    if (button == 5)
        Button5Pressed = -1;
    else if (button == 6)
        Button6Pressed = -1;
}

void MediaPlayer::ToolbarMouseUp()
{
    Button5Pressed = 0;
    Button6Pressed = 0;
    IncrTips = 1;
}

void MediaPlayer::pageStep(double delta)
{
    const double to = LeadingNumber(p_.mem.MediaPositionText) + delta;
    // A step back past the beginning seeks to "1" and leaves FromPosi as it was, unlike a normal
    // step, which moves both.
    if (delta < 0 && !(to > 0)) {
        SeekUnit("1");
        return;
    }
    SeekUnit(StrForm(to));
    FromPosi = StrForm(to);
}

void MediaPlayer::PositionPageClick(int index)
{
    ShowMemory& m = p_.mem;
    const int kind = m.MediaSyncKind;
    const bool control = kind == 22 || kind == 23;
    if (control && p_.window.MP1().Property(mp1::Readiness) == 0)
        return;
    // A page moves by 11 although twelve frames are shown, so one frame stays in view: at 100 they
    // show 95 to 106, and after +11 they show 106 to 117.
    static constexpr double kSteps[5] = {0, -11, 11, -1, 1};
    if (kind == 18) {
        const std::int32_t at = p_.winamp.Request(player::kRequestPosition, 0);
        // The same steps in milliseconds, one unit of kSteps being a tenth of a second: -11
        // becomes -1100.
        static constexpr std::int32_t kMs[5] = {0, -1100, 1100, -100, 100};
        if (index == 0) {
            p_.winamp.Command(40045);
            wait(0.5);
            p_.winamp.Command(40046);
        } else if (index >= 1 && index <= 4) {
            p_.winamp.Request(player::kRequestSeek, at + kMs[index]);
            if (index != 1)
                pageStep(kSteps[index]);
        }
        return view();
    }
    if (control) {
        MediaPlayerControl& mp1 = p_.window.MP1();
        static constexpr double kSeconds[5] = {0, -1, 1, -0.1, 0.1};
        if (index == 0) {
            mp1.Invoke(mp1::Play);
            wait(1.0);
            mp1.Invoke(mp1::Pause);
        } else if (index == 1) {
            pageStep(-11);
            mp1.SetProperty(mp1::Position, mp1.Property(mp1::Position) - 1);
        } else if (index >= 2 && index <= 4) {
            mp1.SetProperty(mp1::Position, mp1.Property(mp1::Position) + kSeconds[index]);
            pageStep(kSteps[index]);
        } else if (index == 5) {
            // Index 5 goes to shortly before the next cue. The last seven digits of its number are
            // read as tenths of a second and 19 are taken off: 0000319 gives (319 - 19) / 10 =
            // 30.0 seconds, 1.9 seconds ahead of the cue.
            const std::string next = PlainForm(m.CueNumbers[m.CurrentCue + 1]);
            const std::string last7 = next.size() > 7 ? next.substr(next.size() - 7) : next;
            mp1.SetProperty(mp1::Position, (LeadingNumber(last7) - 19) / 10);
        }
        return view();
    }
    if (index == 0) {
        FromPosi = Label5[1].caption();
        ToPosi = Label5[12].caption();
        playunit();
    } else if (index >= 1 && index <= 4) {
        pageStep(kSteps[index]);
    }
    view();
}

void MediaPlayer::SliderMouseDown()
{
    // Keeps the tick from moving the slider under the user's hand. For the player control the
    // synchronisation type is also put aside as 0 during the drag; SliderMouseUp brings it back
    // from SuspendedSyncType, so the two calls must come in pairs.
    SliderDown = -1;
    ShowMemory& m = p_.mem;
    if (m.MediaSyncKind == 22 || m.MediaSyncKind == 23) {
        m.SuspendedSyncType = m.SyncType;
        m.SyncType = 0;
    }
}

void MediaPlayer::SliderScroll(long value)
{
    Slider1.value = value;
    const int kind = p_.mem.MediaSyncKind;
    // The player control follows the drag as it happens, the value being a percentage: 25 of a 120
    // second medium is 30 seconds. Other kinds wait for SliderMouseUp.
    if ((kind == 22 || kind == 23) && SliderDown == -1) {
        MediaPlayerControl& mp1 = p_.window.MP1();
        mp1.SetProperty(mp1::Position, mp1.Property(mp1::Duration) / 100 * double(value));
    }
}

void MediaPlayer::SliderMouseUp(long value)
{
    Slider1.value = value;
    ShowMemory& m = p_.mem;
    switch (m.MediaSyncKind) {
    case 0:
        // The CD slider counts tracks, so 3 becomes 300000, the start of track 3. ToPosi is
        // cleared here and in the default case so that play continues past an old end position.
        FromPosi = StrForm(double(value) * 100000);
        ToPosi.clear();
        playunit();
        break;
    case 18: p_.winamp.Request(player::kRequestSeek, std::int32_t(value)); break;
    case 22:
    case 23: {
        MediaPlayerControl& mp1 = p_.window.MP1();
        mp1.SetProperty(mp1::Position, mp1.Property(mp1::Duration) / 100 * double(value));
        m.SyncType = m.SuspendedSyncType;
        break;
    }
    default:
        FromPosi = StrForm(double(value));
        ToPosi.clear();
        playunit();
        break;
    }
    SliderDown = 0;
}

void MediaPlayer::ReferencePointClick(int line)
{
    if (line < 0 || line >= int(Combo1.size()))
        return;
    FromPosi = Combo1[std::size_t(line)];
    CDpause = 0;
    playunit();
}

void MediaPlayer::PositionEditClick()
{
    ShowMemory& m = p_.mem;
    const int kind = m.MediaSyncKind;
    if (kind == 22 || kind == 23) {
        MediaPlayerControl& mp1 = p_.window.MP1();
        if (kind == 23 && mp1.Property(mp1::Readiness) == 0)
            return;
        // Tenths in 32 bits: long media keep their edit.
        const double tenths = std::clamp(std::nearbyint(mp1.Property(mp1::Position) * 10), -2147483648.0, 2147483647.0);
        const std::optional<std::string> answer =
            p_.prompts.inputBox("Edit position:", "Media Player", PlainForm(tenths));
        // Cancel leaves this false, as no number is looked for then, and the position stays as it
        // was.
        bool found = false;
        const double v = answer ? LeadingNumber(*answer, &found) : 0;
        if (found)
            mp1.SetProperty(mp1::Position, v / 10);
        return;
    }
    const std::optional<std::string> answer = p_.prompts.inputBox("Edit position:", "Media Player", Label1.caption());
    bool found = false;
    const double v = answer ? LeadingNumber(*answer, &found) : 0;
    // Cancel changes nothing; an answer reaches the device only as the number read from it.
    if (!found)
        return;
    const std::string code = PlainForm(v);
    Label1.setCaption(code);
    m.MediaPositionText = code;
    FromPosi = code;
    playunit();
    view();
}

void MediaPlayer::ClickPosi()
{
    const int kind = p_.mem.MediaSyncKind;
    if (kind != 22 && kind != 23)
        return;
    MediaPlayerControl& mp1 = p_.window.MP1();
    if (kind == 23 && mp1.Property(mp1::Readiness) == 0)
        return;
    const std::optional<std::string> answer =
        p_.prompts.inputBox("Go To Track Number:", "Media Player", PlainForm(std::trunc(mp1.Property(mp1::Entry))));
    bool found = false;
    const double v = answer ? LeadingNumber(*answer, &found) : 0;
    // Accepts numbers above 0 and below the entry count plus one, so that the last entry can still
    // be chosen; other answers are ignored without a message.
    if (found && v > 0 && v < mp1.Property(mp1::EntryCount) + 1)
        mp1.Invoke(mp1::GoToEntry, std::int32_t(RoundHalfEven(v)));
}

void MediaPlayer::Check1Click(bool checked)
{
    Check1 = checked;
    // The box works the other way round: ticking it passes false to the hook for the media
    // position timer.
    if (EnableMediaPositionTimerIf)
        EnableMediaPositionTimerIf(!checked);
}

void MediaPlayer::Check3Click(bool checked)
{
    Check3 = checked;
    view();
}

// ---------------------------------------------------------------- cues on the frames

void MediaPlayer::aggiornadelete()
{
    const ShowMemory& m = p_.mem;
    Combo10.clear();
    Combo10Selected = -1;
    for (int k = 1; k <= m.CueCount; ++k)
        Combo10.push_back(CueListLine(m, k));
    Combo10Text = "Recorded Cues (to Drag&Drop on a position frame) ";
    view();
}

void MediaPlayer::CueListsRefreshed()
{
    if (p_.window.MediaPlayerLoaded() != 1)
        return;
    if (!Loaded())
        return Load(); // the load fills the list
    aggiornadelete();
}

// Button 1 lets the user hear the medium from the frame on and afterwards moves back. Button 2
// starts a drag on a yellow frame, or records a cue on another one if the hooks allow it. True is
// returned for the drag alone.
bool MediaPlayer::PositionFrameMouseDown(int i, int button)
{
    if (i < 1 || i > 12)
        return false;
    ShowMemory& m = p_.mem;
    const std::string c = Label5[std::size_t(i)].caption();
    const int kind = m.MediaSyncKind;
    if (button == 1) {
        const std::string tenths = c.size() > 5 ? c.substr(5) : std::string();
        if (kind == 18) {
            // The clamp comes before the conversion because turning a double outside the 32-bit
            // range into an integer is undefined. The factor 100 makes milliseconds out of tenths.
            const auto t = std::int32_t(std::clamp(std::nearbyint(LeadingNumber(tenths) * 100), -2147483648.0,
                                                   2147483647.0));
            p_.winamp.Request(player::kRequestSeek, t);
            p_.winamp.Command(40045);
            wait(1.0);
            p_.winamp.Command(40046);
            p_.winamp.Request(player::kRequestSeek, t + 200 + (5 - i) * 100);
        } else if (kind == 22 || kind == 23) {
            MediaPlayerControl& mp1 = p_.window.MP1();
            if (mp1.Property(mp1::Readiness) == 0)
                return false;
            const double kept = mp1.Property(mp1::Position);
            mp1.SetProperty(mp1::Position, double(RoundHalfEven(LeadingNumber(tenths))) / 10);
            mp1.Invoke(mp1::Play);
            // One tenth of a second for the frame itself and for each frame after it: from frame 6
            // the control plays for 0.7 seconds. Its earlier position is then restored.
            wait((13 - i) / 10.0);
            mp1.Invoke(mp1::Pause);
            mp1.SetProperty(mp1::Position, kept);
        }
        // The stretch ends at frame 12, so from that frame there is nothing left to play.
        if (i == 12)
            return false;
        // Taken before playing, because the seek after playunitwait needs the position from which
        // the user set out.
        const std::string kept = m.MediaPositionText;
        FromPosi = c;
        ToPosi = Label5[12].caption();
        playunitwait();
        SeekUnit(kept);
        return false;
    }
    if (button != 2)
        return false;
    const double v = LeadingNumber(c);
    // The sign of OldArrayNumber is part of what PositionFrameDrop hands to RenumberCue: the cue's
    // place is stored negative. DragSource 21 stands for a drag from a frame, 22 for one from the
    // cue list.
    if (Label5[std::size_t(i)].color() == kYellow) {
        m.DragSource = 21;
        int position = 0;
        FindCuePosition(m, v, position);
        OldArrayNumber = -position;
        return true;
    }
    if (PositionTimerApplied && PositionTimerApplied() && RecordSyncPositionCue)
        RecordSyncPositionCue(v);
    return false;
}

void MediaPlayer::PositionFrameDrop(int j)
{
    if (j < 1 || j > 12 || !RenumberCue)
        return;
    const std::string c = Label5[std::size_t(j)].caption();
    const int source = p_.mem.DragSource;
    // The source decides what is renumbered: the cue noted at mouse down, or the line chosen in
    // Combo10 plus one, since lines start at 0 and cues at 1. Another source returns before the
    // lists are refreshed.
    if (source == 21)
        RenumberCue(c, OldArrayNumber, 0);
    else if (source == 22)
        RenumberCue(c, Combo10Selected + 1, 1);
    else
        return;
    if (RefreshCueLists)
        RefreshCueLists();
}

void MediaPlayer::Combo10Click(int line)
{
    Combo10Selected = line;
    // Choosing a line already marks the list as the drag's source, so a following drop on a frame
    // takes this cue and not one noted earlier from a frame.
    p_.mem.DragSource = 22;
}

} // namespace stagora
