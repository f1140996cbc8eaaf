#pragma once
// The Media Player window's model on fakes: command strings answered from a
// script (a CD and files), the outside player's window on the message layer,
// the media-player control on a fake backend, scripted dialogs.

#include "ScriptedMci.h"
#include "SyncRig.h"
#include "player/FakeMedia.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/WinampRemote.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <map>

namespace stagora {

using test::ScriptedMci;

// The kind, device and length the timers see whenever a file dialog is open.
class WatchingPrompts : public test::FakePrompts {
public:
    explicit WatchingPrompts(ShowMemory& mem) : mem_(mem) {}
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override
    {
        seen.push_back({mem_.MediaSyncKind, mem_.MediaDevice, mem_.MediaTrackCount});
        return FakePrompts::fileDialog(request);
    }
    // The defaults the input boxes offer.
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override
    {
        initials.push_back(initial);
        return FakePrompts::inputBox(prompt, title, initial);
    }
    std::vector<std::string> initials;
    struct Seen {
        int kind;
        std::string device;
        long length;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;

private:
    ShowMemory& mem_;
};

struct PlayerRig : SyncRig {
    PlayerRig()
        : prompts(*mem), window(clock), winamp(hub), mciMedia(*mem, mci, prompts, status),
          player({*mem, mci, prompts, launcher, window, sync, winamp, mciMedia}, "Halden Orvalume", "OVL")
    {
        window.SetMediaBackend(media);
        player.EnableMediaPositionTimer = [this] { timer9.Enabled = true; };
        player.RunCueCommand = [this](const std::string& line) { commands.push_back(line); };
        player.EnableMediaPositionTimerIf = [this](bool on) { timer9.Enabled = on; };
        wave = folder.file("SHOW.WAV");
        folder.write("SHOW.WAV", "RIFF");
    }
    // A CD of n tracks in the drive (0: no disc).
    void disc(int tracks)
    {
        mci.script["Status CDAudio Number of tracks"] = {0, tracks ? std::to_string(tracks) : ""};
        mci.script["Status CDaudio length"] = {0, "2400000"};
    }
    void cdAt(const std::string& tmsf) { mci.script["Status CDaudio position"] = {0, tmsf}; }
    void waveLength(const std::string& ms) { mci.script["Status " + wave + " length"] = {0, ms}; }
    void waveAt(const std::string& ms) { mci.script["Status " + wave + " position"] = {0, ms}; }
    // A wave file opened by item 1 of the Media Device menu.
    void openWave(const std::string& ms)
    {
        waveLength(ms);
        prompts.files.push_back(wave);
        player.MediaDeviceMenuClick(1);
    }
    // A file of ms milliseconds in the media-player control, followed as kind 22.
    MediaPlayerControl& controlWith(const std::string& file, long ms)
    {
        media.lengths = {{file, ms}};
        mem->MediaSyncKind = 22;
        MediaPlayerControl& mp1 = window.MP1();
        mp1.Invoke(mp1::Open, file);
        return mp1;
    }
    int sentCount(const std::string& command) const
    {
        return int(std::count(mci.sent.begin(), mci.sent.end(), command));
    }
    std::vector<std::string> frames() const
    {
        std::vector<std::string> f;
        for (int i = 1; i <= 12; ++i)
            f.push_back(player.Label5[std::size_t(i)].caption());
        return f;
    }
    std::vector<std::string> tickLabels() const
    {
        std::vector<std::string> t;
        for (const auto& l : player.Label12)
            t.push_back(l.caption());
        return t;
    }

    test::TempFolder folder;
    std::string wave;
    ScriptedMci mci;
    WatchingPrompts prompts;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    test::FakeMedia media;
    winmsg::Hub hub;
    Cdpl window;
    WinampRemote winamp;
    MciMediaCommands mciMedia;
    MediaPlayer player;
    std::vector<std::string> commands;
};

// The outside player's window answering its requests from a table.
struct FakeWinamp {
    FakeWinamp(winmsg::Hub& hub) : hub(hub)
    {
        handle = hub.createWindow("Winamp v1.x", "player", [this](const winmsg::Message& m) {
            ++asked[{m.wParam, m.lParam}];
            const auto it = answers.find({m.wParam, m.lParam});
            return it == answers.end() ? 0 : it->second;
        });
    }
    ~FakeWinamp() { hub.destroyWindow(handle); }
    winmsg::Hub& hub;
    winmsg::Handle handle = 0;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> answers, asked;
};

} // namespace stagora
