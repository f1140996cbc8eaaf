/*
 * Carries a show out of and into the console in other systems' formats. UsittExportText and
 * ControllerImageBytes build their whole output in memory from ShowMemory; the ShowExchange
 * methods choose the path, write the file and start the converter programs. An import takes a
 * passage from the opener's gate before its dialog opens, then moves it into importFile, which
 * hands it to the opener and afterwards refreshes lists and stage. The ports in ShowFileServices
 * may be null, so each use here is guarded.
 */
#include "dmx/showfile/ShowExchange.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ReportText.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/showfile/ShowWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace stagora {

namespace {

constexpr const char* kAdbFilter = "USITT Asci File (*.asc)|*.asc";
constexpr const char* kStrandFilter =
    "Strand converted USITT Asci Files (*.alq)|*.alq|Strand converted USITT Asci Files (*.txt)|*.txt";

void HexLevelLines(std::string& out, const ShowMemory& mem, const auto& levelOf)
{
    ChanLines lines(out);
    for (long c = 1; c <= mem.ChannelCount; ++c) {
        const long level = levelOf(c);
        // Levels below one percent are left out: 2 / 2.55 is 0.78 and floors to 0, while 3 / 2.55
        // is 1.18 and passes, so 3 is the lowest level written.
        if (std::floor(double(level) / 2.55) >= 1)
            lines.level(c, level);
    }
    lines.end();
}

// A file's identity at a moment: whether it exists and when it was written.
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type written{};
    bool operator==(const FileStamp&) const = default;
};

// The error_code overloads keep a failed query from throwing: a path that cannot be examined
// counts as not existing.
FileStamp StampOf(const std::string& path)
{
    std::error_code ec;
    FileStamp stamp;
    stamp.exists = std::filesystem::is_regular_file(path, ec);
    if (stamp.exists)
        stamp.written = std::filesystem::last_write_time(path, ec);
    return stamp;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A bare name gives ".", and a slash at position 0 is kept: "/a.alq" gives "/", "/shows/a.alq"
    // gives "/shows".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::string UsittExportText(const ShowMemory& mem, const ShowFileServices& services)
{
    PrintWriter w;
    w.line("IDENT 3:0 ").line("");
    const CivilDateTime now = services.clock ? services.clock->now() : CivilDateTime{};
    const std::vector<std::string> makers = {
        BannerMakerLine(services.edition.BrandProductName, " for ADB Vision 10    *!"),
        "!*           and Strand controllers (to be translated with Showport utility)*!"};
    for (const std::string& line : BannerLines(makers, mem.SoftwareVersion, now))
        w.line(line);
    w.line("MANUFACTURER ADB ").line("CONSOLE VISION10 ").line("");
    w.line("CLEAR CUES !Clear receiving System previously stored informations");
    w.line("SET CHANNELS 1024 !Set the maximum legal Channel Number");
    w.line("SET DIMMERS 1024 !Set the maximum legal dimmer Number");
    w.line("SET PATCH DEFAULT ! Set the patch to the receiving system default (1->1 etc.)");
    w.line("").line("").line("! PATCH ").line("");

    // One-to-one dimmers are the receiver's default patch.
    PatchEntryLines(w, mem);

    w.line("! SUBMASTERS ");
    std::string levels;
    for (int g = 1; g <= mem.GroupCount; ++g) {
        if (!GroupHasLevel(mem, g))
            continue;
        w.line("").text("SUB ").number(g).endLine();
        w.line("TEXT " + mem.GroupTexts[g]);
        levels.clear();
        HexLevelLines(levels, mem, [&](long c) { return long(mem.GroupLevels(c, g)); });
        w.text(levels);
    }

    w.line("").line("! CUES ").line("");
    // The loop ends at the first cue above 999 instead of skipping it, so the cues that follow are
    // left out whatever their numbers.
    for (int k = 1; k <= mem.CueCount; ++k) {
        w.line("");
        // The receiver numbers its cues below 1000.
        if (mem.CueNumbers[k] > 999)
            break;
        CueHeadLines(w, mem, k);
        levels.clear();
        HexLevelLines(levels, mem, [&](long c) { return long(mem.CueLevels(c, k)); });
        w.text(levels);
    }

    const LoadTotals totals = ShowLoadTotals(mem);
    w.line("").line(LoadTotalsLine(totals.spots, totals.kilowatts)).line("");
    w.line("ENDDATA ! End of the data stream");
    return w.str();
}

// Fills a zeroed image by absolute address and returns the part from address 128 on. The areas do
// not overlap: eight-byte cue entries start at 264, dimmer marks at 1280, cue numbers at 2816 and
// cue records at 4096.
std::string ControllerImageBytes(const ShowMemory& mem)
{
    std::string image(kControllerImageSize, '\0');
    // Keeps the low byte and does not check the address, so the image must reach at least 54981,
    // the last byte of cue 99's record.
    const auto put = [&image](std::size_t address, long value) { image[address] = char(value & 0xFF); };
    const int n = std::clamp(mem.CueCount, 0, 99);
    put(134, 68);
    put(135, 14);
    put(136, 25);
    put(137, n);
    put(138, 2); // 512 channels a scene
    put(139, 0);
    put(140, 1);
    for (int f = 1; f <= n; ++f) {
        // A record is 514 bytes, two for the time and 512 for the levels: cue 1 starts at 4096,
        // cue 2 at 4610.
        const std::size_t record = 4096 + 514 * std::size_t(f - 1);
        // Hundredths of a second in 16 bits: a longer time is held at the
        // longest, never wrapped to a shorter one.
        const long long time = std::clamp<long long>(RoundHalfEven(mem.CueTimes(1, f) * 100), 0, 65535);
        // High byte first: 3.5 seconds is 350 hundredths and is stored as 1 and 94.
        put(record, long(time / 256));
        put(record + 1, long(time % 256));
        for (long c = 1; c <= 512; ++c)
            put(record + 1 + std::size_t(c), mem.CueLevels(c, f));
        const std::size_t entry = 256 + 8 * std::size_t(f);
        // The record's address in four bytes, highest first: 4610 is 0x1202 and is stored as 00 00
        // 12 02.
        for (int i = 0; i < 4; ++i)
            put(entry + std::size_t(i), long((record >> (8 * (3 - i))) & 0xFF));
        put(entry + 4, 0);
        put(entry + 5, 1);
        put(entry + 6, 1);
        put(entry + 7, 1);
        put(2815 + std::size_t(f), f);
    }
    for (long d = 1; d <= 512; ++d)
        if (mem.DimmerType[d] == 0)
            put(1279 + std::size_t(d), 1);
    // The last address to return. With 1 to 99 cues it lies 129 bytes past the last record: for 2
    // cues the record ends at 5123 and this gives 5252. Above 99 the image goes out to its end.
    const std::size_t end = mem.CueCount <= 99 ? 4224 + 514 * std::size_t(std::max(mem.CueCount, 0))
                                               : kControllerImageSize - 1;
    // The + 1 is there because end itself belongs to the output. Address 128 becomes offset 0, so
    // cue 1's record stands at offset 3968 of the returned bytes.
    return image.substr(128, end - 128 + 1);
}

ShowExchange::ShowExchange(ShowMemory& mem, const ShowFileServices& services, Launcher& launcher,
                           ShowOpener& opener, ShowFileMenu& fileMenu)
    : mem_(mem), services_(services), launcher_(launcher), opener_(opener), fileMenu_(fileMenu)
{
}

bool ShowExchange::WriteUsittExport(const std::string& path) const
{
    return WriteFileAtomically(path, UsittExportText(mem_, services_));
}

// Both export dialogs come here and differ in the filter alone; the text written is the same. A
// cancelled dialog or an empty name writes nothing.
void ShowExchange::exportDialog(const std::string& filter)
{
    if (!services_.prompts)
        return;
    FileDialogRequest request;
    request.filter = filter;
    request.folder = mem_.DialogFolder;
    request.save = true;
    const auto chosen = services_.prompts->fileDialog(request);
    // A read-only or full place keeps its older file, and says so.
    if (chosen && !chosen->empty() && !WriteUsittExport(*chosen))
        WarnNotWritten(services_, "export", *chosen);
}

void ShowExchange::ExportAdbDialog() { exportDialog(kAdbFilter); }
void ShowExchange::ExportStrandDialog() { exportDialog(kStrandFilter); }

// Acts on the indexes 10, 15 and 20; other values do nothing. The messages are for information:
// without prompts, index 10 still writes the image.
void ShowExchange::ControllerMenuClick(int index)
{
    Prompts* prompts = services_.prompts;
    const std::string title = "Download this show to a Halden 7346 controller";
    const std::string& s = BrandShortName;
    if (index == 10) {
        if (prompts)
            prompts->messageBox("This mode allows you to download all your show in a 7346: Each cue in " + s +
                                    ", will be translated in a 7346 sequence. The time of the sequence is the " + s +
                                    " Time-in. In this mode you can upload up to 99 Cues of 512 DMX Channels. "
                                    "Remember that the 7346 is not able to fade scenes. " +
                                    s + " will select for you the Auto Mode on 7346.",
                                title);
        ExportScenesToController();
    } else if (index == 15) {
        if (prompts)
            prompts->messageBox(
                "This mode allows you to download all your show in a 7346: Each 10 cues in " + s +
                    ", will be translated in a 7346 sequence. The time of each scene is the " + s +
                    " Time-in. In this mode you can upload up to 2000 Cues of a variable number of DMX Channels (The "
                    "last DMX channel used is automatically calculated by " +
                    services_.edition.BrandProductName + "). Remember that the 7346 is not able to fade scenes. " +
                    s + " will select for you the Auto Mode on 7346.",
                title);
        // The full mode has never been built: it writes nothing.
    } else if (index == 20) {
        if (prompts)
            prompts->messageBox("Look at a next release of " + services_.edition.BrandProductName,
                                "Function not jet implemented", MsgButtons::Ok, MsgIcon::Warning);
    }
}

// True means download.bin is written, even when the converter is missing or did not start; that is
// told in the status line alone.
bool ShowExchange::ExportScenesToController()
{
    const std::string path = JoinPath(mem_.AppFolder, "download.bin");
    // The old image goes first, so a failed write cannot leave an earlier show's download.bin to
    // be taken for this one.
    std::remove(path.c_str());
    if (!WriteFileAtomically(path, ControllerImageBytes(mem_))) {
        if (services_.status)
            services_.status->setText(1, "download.bin could not be written in " + FolderForText(mem_.AppFolder));
        return false;
    }
    const std::string converter = ProgramsFolder.empty() ? std::string() : JoinPath(ProgramsFolder, kControllerConverter);
    if (converter.empty() || !FileExists(converter) || !launcher_.start(converter, {}, mem_.AppFolder)) {
        if (services_.status)
            services_.status->setText(1, "download.bin is written; the 7346 converter is not installed");
    }
    return true;
}

bool ShowExchange::chooseExisting(const std::string& filter, std::string& chosen)
{
    std::optional<std::string> answer;
    if (services_.prompts) {
        FileDialogRequest request;
        request.filter = filter;
        request.folder = mem_.DialogFolder;
        answer = services_.prompts->fileDialog(request);
    }
    // No prompts, a cancelled dialog, an empty name and a missing file all end the same way, and
    // chosen is then left untouched.
    if (!answer || answer->empty() || !FileExists(*answer)) {
        fileMenu_.WarnAndRefreshCaption();
        return false;
    }
    chosen = *answer;
    return true;
}

// Takes the passage by value and moves it on to the opener, so the caller gives it up with this
// call.
void ShowExchange::importFile(const std::string& path, ShowGate::Passage road)
{
    const ShowReadResult result = opener_.ImportShowFile(path, std::move(road));
    // Turned back (no show, or work the operator keeps): the stage stays too.
    if (result == ShowReadResult::NotText || result == ShowReadResult::Declined)
        return;
    if (RefreshCueLists)
        RefreshCueLists();
    if (services_.windows)
        services_.windows->PutListedCuesOnStage();
    // Said last, where the cue status would have covered it.
    opener_.SayGateNote();
}

void ShowExchange::ImportAdb()
{
    // Held from the dialog on: no other road replaces the show under it,
    // nor while the converter runs.
    ShowGate::Passage road = opener_.gate().TakeRoad(ShowRoad::AtWindow, "A show");
    if (!road)
        return;
    std::string chosen;
    if (!chooseExisting("USITT Asci Files (*.asc)|*.asc", chosen))
        return;
    const std::string converter = ProgramsFolder.empty() ? std::string() : JoinPath(ProgramsFolder, kAdbConverter);
    if (converter.empty() || !FileExists(converter)) {
        if (services_.prompts)
            services_.prompts->messageBox("The ADB converter " + std::string(kAdbConverter) +
                                              " is not installed beside the console: the show is unchanged.",
                                          "Warning", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The converter runs in the chosen folder from where it is installed,
    // and the show is replaced only by the ascii.asc this run wrote.
    const std::string folder = FolderOf(chosen);
    const std::string converted = JoinPath(folder, "ascii.asc");
    // Has to be taken before the run, as an ascii.asc from an earlier conversion may already be in
    // the folder.
    const FileStamp before = StampOf(converted);
    const bool ended = launcher_.runAndWait(converter, {}, folder, ConverterTimeoutSeconds);
    const FileStamp after = StampOf(converted);
    // No file now, or one with the same write time as before, stops the import here; a file that
    // has appeared or has another write time makes the stamps differ and goes on.
    if (!after.exists || after == before) {
        if (services_.prompts)
            services_.prompts->messageBox(
                ended ? "The ADB converter wrote no new ascii.asc in " + folder + ": the show is unchanged."
                      : "The ADB converter did not finish: the show is unchanged.",
                "Warning", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    importFile(converted, std::move(road));
}

void ShowExchange::ImportStrand()
{
    ShowGate::Passage road = opener_.gate().TakeRoad(ShowRoad::AtWindow, "A show");
    if (!road)
        return;
    std::string chosen;
    if (!chooseExisting(kStrandFilter, chosen))
        return;
    // This road runs no converter: the chosen file itself goes to the opener.
    importFile(chosen, std::move(road));
}

} // namespace stagora
