#include "dmx/shell/Console.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CurveProfiles.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/TextUtil.h"

#include <ctime>

namespace stagora {

namespace {
// Until the send routine is wired, sends go nowhere.
class DetachedOutput final : public Output {
public:
    void SendOutput() override {}
    void SendAllUniverses() override {}
};
} // namespace

Console::Console(ConsolePorts ports, std::string appFolder, std::string windowsFolder)
    : ports_(ports), appFolder_(std::move(appFolder)), windowsFolder_(std::move(windowsFolder)),
      mem_(std::make_unique<ShowMemory>()), output_(std::make_unique<DetachedOutput>())
{
    if (!appFolder_.empty() && appFolder_.back() != '/')
        appFolder_ += '/';
    if (!windowsFolder_.empty() && windowsFolder_.back() != '/')
        windowsFolder_ += '/';
    desk_ = std::make_unique<FaderDesk>(*mem_, *output_, &status_);
}

Console::~Console() = default;

void Console::step(const char* name, const std::function<void()>& work)
{
    stepLog.emplace_back(name);
    // Each step stands alone: one that fails leaves the next to run.
    try {
        work();
    } catch (...) {
    }
}

void Console::SplashLoad()
{
    mem_->AppFolder = appFolder_;
    brand = ReadBrandFile(appFolder_);
}

void Console::MainWindowLoad()
{
    mem_->ShowFileName = "Untitled";
    static const char* kHelp[] = {"stagorae.hlp", "stagoraf.hlp", "stagorai.hlp"};
    if (mem_->Language >= 0 && mem_->Language <= 2)
        helpFile_ = appFolder_ + kHelp[mem_->Language];
}

void Console::StartUp(const std::string& commandLine)
{
    ShowMemory& m = *mem_;
    step("DetectWindowsVersion", [&] { m.WindowsNT5 = 0; });
    step("MonthStartDays", [&] { m.applyDefaults(); });
    step("RecordTarget", [&] { m.RecordTarget = -1; });
    step("Defaults", [&] {
        m.MaxCues = kMaxCueIndex;
        m.GrandMaster = 100;
        m.GroupCount = 32;
        m.CrossfadeState = -1;
        m.RestartAtLastCue = 1;
        m.SoftwareVersion = 979;
        m.ChannelCount = 1024;
    });
    step("AppFolder", [&] {
        m.AppFolder = appFolder_;
        m.DialogFolder = appFolder_;
    });
    step("BuildLevelLabels", [&] { BuildLevelLabels(m); });
    step("MapExternalMemory", [&] { m.MapExternalMemory = 0; });
    step("MapExternalMemoryAgain", [&] { m.MapExternalMemory = 0; });
    step("LoadShowFile", [&] {
        if (!commandLine.empty() && FileExists(commandLine)) {
            // Opening a show arrives with the show-file reader.
        }
    });
    step("RecentFiles", [&] {
        if (onRecentFilesChanged)
            onRecentFilesChanged();
    });
    step("LoadCurveProfiles", [&] { LoadCurveProfiles(m); });
    step("StartTime", [&] {
        const CivilDateTime t = ports_.clock.now();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        m.StartTime = buf;
    });
}

void Console::FaderScreenLoad(const std::string& commandLine)
{
    StartUp(commandLine);
    desk_->UpdatePageButton();
    desk_->SelectPageTab(1);
    desk_->livellogr();
    desk_->livellogrB();
    desk_->manda();
}

void Console::FaderScreenActivate()
{
    desk_->UpdatePageButton();
    desk_->mastervalue();
    desk_->manda();
    desk_->livellogr();
    started_ = true;
}

std::string Console::MainCaption() const
{
    return stagora::MainCaption(brand.BrandFullName, mem_->SoftwareVersion, mem_->ShowFileName);
}

bool Console::MainQueryUnload(long mainWindowLeftTwips, long screenWidthTwips)
{
    mem_->StartOnSecondMonitor = mainWindowLeftTwips >= screenWidthTwips - 100 ? 1 : 0;
    if (mem_->NoQuitConfirmation == 1)
        return true;
    const std::string text = "Do you really want to quit " + brand.BrandTitle + " ?\r\r" +
                             "To save your work in a file, click <No> and save the file. \r" +
                             "Otherwise your data will be anyway saved on disk,\r" + "But the file " +
                             mem_->ShowFileName + " it is not automatically updated.";
    return ports_.prompts.messageBox(text, MainCaption(), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void Console::FaderQueryUnload()
{
    step("ClearExternalMap", [&] { mem_->ExternalMap.clear(); });
}

void Console::FaderUnload() {}

void Console::MainUnload() {}

} // namespace stagora
