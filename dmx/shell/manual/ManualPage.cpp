// Writes the instruction manual: the hand-written page with its command list
// made here from the command table, every word with its line of help. A
// console is built on a scratch folder and its interpreter asked which words
// it runs: a word it runs without help, or help for a word it does not run,
// stops the build.
//
//   stagora_manual_page TEMPLATE OUTPUT

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SystemClock.h"
#include "dmx/common/CommandHeads.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/Console.h"
#include "platform/cli/HelpOption.h"
#include "platform/mci/Mci.h"
#include "platform/winmsg/Hub.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace stagora;

namespace {

constexpr const char* kPlaceholder = "<!-- COMMAND LIST -->";

// Ports that do nothing: the console is only asked about its commands.
class NoPrompts final : public Prompts {
public:
    MsgResult messageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override
    {
        return MsgResult::Cancel;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
};

class NoLauncher final : public Launcher {
public:
    bool start(const std::string&, const std::vector<std::string>&, const std::string&) override { return false; }
};

class NoPump final : public EventPump {
public:
    void processEvents() override {}
};

class NoMedia final : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view, std::string* reply) override
    {
        if (reply)
            reply->clear();
        return 1;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
};

std::string Html(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Blanks in a form or an example are part of it ("QDR  file"): the page
// keeps them as they are written.
std::string Code(const std::string& text) { return "<code>" + Html(text) + "</code>"; }

std::string CommandList()
{
    std::string list = "<table class=\"commands\">\n<tr><th>Word</th><th>Form</th><th>What it does</th><th>Example</th></tr>\n";
    for (const CommandHeadRow& row : CommandHeadTable()) {
        for (const CommandWord& word : row.words) {
            // A head that ends in a blank shows the blank.
            std::string shown = Html(word.head);
            if (!shown.empty() && shown.back() == ' ')
                shown.replace(shown.size() - 1, 1, "&#x2423;");
            list += "<tr><td><code>" + shown + "</code></td><td>" + Code(word.form) + "</td><td>" + Html(word.help) +
                    "</td><td>" + Code(word.example) + "</td></tr>\n";
        }
    }
    return list + "</table>";
}

} // namespace

int main(int argc, char** argv)
{
    if (stagora::cli::AnswerHelp(argc, argv, "usage: stagora_manual_page TEMPLATE OUTPUT"))
        return 0;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::string page;
    if (!ReadWholeFile(argv[1], page)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::size_t at = page.find(kPlaceholder);
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s: %s has no %s\n", argv[0], argv[1], kPlaceholder);
        return 1;
    }

    std::string scratch = (std::filesystem::temp_directory_path() / "stagora-manual-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "%s: no scratch folder\n", argv[0]);
        return 1;
    }
    std::vector<std::string> registrations;
    {
        SystemClock clock;
        SystemRng rng;
        NoPrompts prompts;
        NoLauncher launcher;
        NoPump pump;
        NoMedia media;
        winmsg::HubOptions options;
        options.dir = scratch + "/run";
        winmsg::Hub hub(options);
        Console console({clock, prompts, launcher, rng, pump, media, hub}, scratch + "/app", scratch + "/win");
        registrations = console.interpreter().registrations();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);

    const std::vector<std::string> faults = RegistrationMismatches(registrations);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s: the command word %s (dmx/common/CommandHeads.cpp, dmx/shell/ConsoleCommands.cpp)\n",
                     argv[0], fault.c_str());
    if (!faults.empty())
        return 1;

    page.replace(at, std::string(kPlaceholder).size(), CommandList());
    std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ignored);
    if (!WriteFileAtomically(argv[2], page)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
