#include "dmx/shell/ConsoleAdapters.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

void ConsoleViewsBridge::manda() { desk_.manda(); }
void ConsoleViewsBridge::livellogr() { desk_.livellogr(); }
void ConsoleViewsBridge::livellogrB() { desk_.livellogrB(); }
void ConsoleViewsBridge::ShowOutputOnPresetAFaders() { desk_.ShowOutputOnPresetAFaders(); }
void ConsoleViewsBridge::ShowGoButton(const std::string& caption, int height) { desk_.ShowGoButton(caption, height); }
void ConsoleViewsBridge::ShowCrossfadeControls(bool visible) { desk_.ShowCrossfadeControls(visible); }
void ConsoleViewsBridge::ShowManualCrossfader(bool enabled, int position)
{
    desk_.ShowManualCrossfader(enabled, position);
}
void ConsoleViewsBridge::ShowGauges(int outGauge, int inGauge) { desk_.ShowGauges(outGauge, inGauge); }
void ConsoleViewsBridge::SetMediaSyncTimer(bool on) { desk_.Timer9.Enabled = on; }
void ConsoleViewsBridge::ShowBlackout(bool blackedOut) { desk_.ShowBlackout(blackedOut); }
void ConsoleViewsBridge::ShowMaster() { desk_.ShowMaster(); }
void ConsoleViewsBridge::RedrawPresetBLabels()
{
    if (desk_.showingChannelTexts())
        desk_.DrawVerticalLabelsB();
}
void ConsoleViewsBridge::HideFaderScreenNote() { desk_.HideHint(); }

GroupFaders::GroupFaders(ShowMemory& mem, Output& output, Clock& clock, CommandRunner& runner)
    : mem_(mem), output_(output), clock_(clock), runner_(runner)
{
    for (int g = 1; g <= 48; ++g) {
        SliderControl& fader = faders_[std::size_t(g)];
        fader = SliderControl(0, 255, 255);
        fader.onChange = [this, g](int value) {
            scale(g, value);
            if (batch_)
                return;
            MergeGroups();
            output_.SendOutput();
        };
    }
}

void GroupFaders::SetFaderValue(int g, int value)
{
    if (SliderControl* fader = Fader(g))
        fader->setValue(value);
}

void GroupFaders::scale(int g, int value)
{
    // The fader factor in single precision, each product rounded half to even.
    const float f = float(255 - value) / 255.0f;
    const long n = mem_.ChannelCount;
    mem_.GroupLevels(n + 1, g) = 100;
    for (long ch = 1; ch <= n + 1; ++ch)
        mem_.GroupLevels(ch, -g) = Integer(RoundHalfEven(double(float(mem_.GroupLevels(ch, g)) * f)));
}

void GroupFaders::MergeGroups()
{
    const long n = mem_.ChannelCount;
    for (long ch = 1; ch <= n; ++ch) {
        long top = 0;
        for (int g = 1; g <= 48; ++g)
            top = std::max<long>(top, mem_.GroupLevels(ch, -g));
        mem_.GroupLevels(ch, 0) = Integer(top);
        mem_.GroupLayer[ch] = top;
    }
}

void GroupFaders::BlackoutGroups()
{
    // Every fader to zero, then one merge and one send.
    bool changed = false;
    batch_ = true;
    for (int g = 1; g <= 48; ++g) {
        changed = changed || faders_[std::size_t(g)].value() != 255;
        faders_[std::size_t(g)].setValue(255);
    }
    batch_ = false;
    if (!changed)
        return;
    MergeGroups();
    output_.SendOutput();
}

void GroupFaders::RefreshGroupPanel()
{
    for (int g = 1; g <= 48; ++g) {
        const double percent = mem_.GroupLevels(mem_.ChannelCount + 1, -g);
        SetFaderValue(g, int(std::clamp<long long>(RoundHalfEven(255 - percent * 2.55), 0, 255)));
    }
}

std::string GroupFaders::LevelCaption(int g)
{
    const std::string text = LevelLabel(255 - FaderValue(g));
    return text == "0" ? std::string() : text;
}

void GroupFaders::TimedFade(int g)
{
    if (g < 1 || g > 48)
        return;
    if (fadeSeconds_ == 0)
        fadeSeconds_ = 1;
    Fade& fade = fades_[std::size_t(g)];
    const long id = nextFadeId_++;
    fade = {id, FaderValue(g) == 255, fadeSeconds_ < 4 ? 10 : 1, double(fadeSeconds_), clock_.monotonicSeconds(), 0};
    fadeStep(g);
    runner_.HoldUntil([this, g, id] { return fades_[std::size_t(g)].id != id; });
}

// Step n puts the fader n x step units along, up from zero or down from
// full; the next step is due once n x step / 255 of the fade time has
// passed, and the fade ends past the last one.
void GroupFaders::fadeStep(int g)
{
    Fade& fade = fades_[std::size_t(g)];
    const int a = ++fade.n * fade.step;
    SetFaderValue(g, fade.up ? std::max(255 - a, 0) : std::min(a, 255));
}

void GroupFaders::Tick()
{
    const double now = clock_.monotonicSeconds();
    for (int g = 1; g <= 48; ++g) {
        Fade& fade = fades_[std::size_t(g)];
        while (fade.id != 0 && now - fade.start >= fade.n * fade.step * fade.seconds / 255) {
            if (fade.n * fade.step > 254)
                fade.id = 0;
            else
                fadeStep(g);
        }
    }
}

} // namespace stagora
