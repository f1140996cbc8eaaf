#include "dmx/desk/FaderDesk.h"

#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <cstdio>

namespace stagora {

FaderDesk::FaderDesk(ShowMemory& mem, Output& output, StatusPanels* status)
    : mem_(mem), output_(output), status_(status)
{
    for (int i = 1; i <= 64; ++i) {
        VScroll1[std::size_t(i)] = SliderControl(0, 255, 255);
        VScroll1[std::size_t(i)].onChange = [this, i](int) { PresetFaderMoved(i); };
        if (i > 32) {
            level1[std::size_t(i)].setColor(kYellow);
            level1[std::size_t(i)].setVisible(false);
        }
    }
    Slider4.onChange = [this](int) {
        if (mem_.CrossfadeState < 0)
            manda();
    };
    Slider1.onChange = [this](int v) {
        mem_.GrandMaster = 100 - v;
        manda();
    };
    captionTabs();
    NumberFaders();
}

long FaderDesk::channelOf(int i) const
{
    return long(mem_.FaderPage) * 32 + (i > 32 ? i - 32 : i);
}

std::string FaderDesk::LevelText(long level) const
{
    if (mem_.HexDisplay != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0%lX", level & 0xFF);
        const std::string s = buf;
        return s.substr(s.size() - 2);
    }
    return mem_.LevelLabels[level];
}

std::string FaderDesk::shownText(long preset, long group) const
{
    return preset < group ? mem_.LevelLabels[group] : LevelText(preset);
}

void FaderDesk::manda()
{
    if (mem_.CrossfadeState >= 0)
        return;
    const long x = Slider4.value();
    const long n = mem_.ChannelCount;
    for (long c = 1; c <= n; ++c) {
        const long a = long(mem_.PresetA[c]) * (100 - x) / 100;
        const long b = long(mem_.PresetB[c]) * x / 100;
        mem_.OutputLayer[c] = a > b ? a : b;
    }
    output_.SendOutput();
}

void FaderDesk::PresetFaderMoved(int i)
{
    if (i < 1 || i > 64)
        return;
    const long c = channelOf(i);
    const long value = VScroll1[std::size_t(i)].value();
    LabelControl& label = level1[std::size_t(i)];
    if (i > 32) {
        mem_.PresetB[c] = 255 - value;
        const long p = mem_.PresetB[c], g = mem_.GroupLayer[c];
        const std::string text = shownText(p, g);
        label.setColor(p < g ? kMagenta : kYellow);
        if (text.empty() || text == "0") {
            label.setVisible(false);
        } else {
            label.setCaption(text);
            label.setVisible(true);
        }
    } else {
        mem_.PresetA[c] = 255 - value;
        if (mem_.CrossfadeState < 0)
            mem_.EditChannel[0] = Integer(c);
        const long p = mem_.PresetA[c], g = mem_.GroupLayer[c];
        const std::string text = shownText(p, g);
        if (text.empty() || text == "0") {
            label.setColor(kBlack);
            label.setCaption("");
        } else {
            label.setCaption(text);
            label.setColor(p < g ? kMagenta : kYellow);
        }
    }
    manda();
}

void FaderDesk::livellogr()
{
    for (int i = 1; i <= 32; ++i) {
        const long ch = channelOf(i);
        const long p = mem_.PresetA[ch], g = mem_.GroupLayer[ch];
        VScroll1[std::size_t(i)].setValue(int(255 - p));
        LabelControl& label = level1[std::size_t(i)];
        if (p < g) {
            label.setColor(kMagenta);
            const std::string& t = mem_.LevelLabels[g];
            label.setCaption(t == "0" ? std::string() : t);
            continue;
        }
        // Level 1 reads "0" on black; each property is written once, and
        // only when it changes.
        const std::string text = LevelText(p);
        label.setColor(!text.empty() && text != "0" ? kYellow : kBlack);
        label.setCaption(text);
    }
}

void FaderDesk::livellogrB()
{
    for (int i = 1; i <= 32; ++i) {
        const long ch = channelOf(i);
        const long p = mem_.PresetB[ch], g = mem_.GroupLayer[ch];
        VScroll1[std::size_t(32 + i)].setValue(int(255 - p));
        LabelControl& label = level1[std::size_t(32 + i)];
        label.setColor(p < g ? kMagenta : kYellow);
        const std::string text = shownText(p, g);
        if (!text.empty() && text != "0") {
            label.setVisible(true);
            label.setCaption(text);
        } else {
            label.setVisible(false);
        }
    }
}

void FaderDesk::LevelButtonDown(int i, bool rightButton)
{
    if (i < 1 || i > 64)
        return;
    SliderControl& fader = VScroll1[std::size_t(i)];
    const long c = channelOf(i);
    if (rightButton) {
        fader.setValue(0);
        if (status_)
            status_->setText(1, "Flash for channel" + StrForm(double(c)));
        return;
    }
    if (fader.value() != 0) {
        fader.setValue(0);
        return;
    }
    fader.setValue(255);
    // Last-non-zero dimmers would hold their old level at 0: leave them at 1.
    if (mem_.DimmerType[c] >= 60)
        fader.setValue(254);
}

void FaderDesk::LevelButtonUp(int i, bool rightButton)
{
    if (i < 1 || i > 64 || !rightButton)
        return;
    if (status_)
        status_->setText(1, mem_.Messages[45] + " " + PlainForm(mem_.CueNumbers[mem_.CurrentCue]) + "  " +
                                mem_.CueTexts[mem_.CurrentCue]);
    VScroll1[std::size_t(i)].setValue(255);
}

void FaderDesk::NumberFaders()
{
    for (int i = 1; i <= 32; ++i) {
        const std::string n = std::to_string(long(mem_.FaderPage) * 32 + i);
        Numerofader1[std::size_t(i)].setCaption(n);
        Numerofader1[std::size_t(32 + i)].setCaption(n);
    }
}

void FaderDesk::SelectPageTab(int t)
{
    if (t < 1 || t > 16)
        return;
    selectedTab_ = t;
    mem_.FaderPage = t + mem_.PageBank * 16 - 1;
    NumberFaders();
    livellogr();
    livellogrB();
    if (onPageChanged)
        onPageChanged();
    if (onPagingView)
        onPagingView();
}

void FaderDesk::captionTabs()
{
    const long b = mem_.PageBank;
    for (int i = 0; i < 16; ++i) {
        const long f = b * 512 + i * 32 + 1;
        tabCaptions_[std::size_t(i + 1)] = StrForm(double(f)) + " ->" + StrForm(double(f + 31));
    }
}

void FaderDesk::CycleUniversePage()
{
    const long n = mem_.ChannelCount;
    int bank = 0;
    if (bankCaption_ == "513 -> 1024")
        bank = 1;
    else if (bankCaption_ == "1025 -> 1536" && n > 1024)
        bank = 2;
    else if (bankCaption_ == "1536 -> 2048" && n > 1024)
        bank = 3;
    mem_.PageBank = bank;
    captionTabs();
    switch (bank) {
    case 0: bankCaption_ = "513 -> 1024"; break;
    case 1: bankCaption_ = n < 1025 ? "1 -> 512" : "1025 -> 1536"; break;
    case 2: bankCaption_ = "1536 -> 2048"; break;
    default: bankCaption_ = "0-> 512"; break;
    }
    if (onPagingView)
        onPagingView();
    if (onBankChanged)
        onBankChanged();
}

void FaderDesk::BankButtonClick()
{
    CycleUniversePage();
    // The first page of the new bank, whether or not tab 1 was already chosen.
    SelectPageTab(1);
}

void FaderDesk::UpdatePageButton()
{
    if (mem_.ChannelCount <= 512) {
        if (bankCaption_ == "1 -> 512" || mem_.PageBank != 0) {
            while (mem_.PageBank != 0)
                CycleUniversePage();
            bankCaption_ = "513 -> 1024";
            SelectPageTab(1);
        }
        bankVisible_ = false;
    } else {
        bankVisible_ = true;
    }
    if (onPagingView)
        onPagingView();
}

void FaderDesk::mastervalue()
{
    // The grand master fader shows 100 - grand master; moving it runs its handler.
    Slider1.setValue(int(100 - mem_.GrandMaster));
}

} // namespace stagora
