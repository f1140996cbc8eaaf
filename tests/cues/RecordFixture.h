#pragma once
// The recording panel on a cue store with fake ports: media commands and
// command lines are recorded, closing the panel is counted.

#include "CueFixture.h"
#include "dmx/cues/Record.h"
#include "platform/mci/Mci.h"

#include <string>
#include <vector>

namespace stagora::test {

class RecordedMedia : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view command, std::string* reply) override
    {
        sent.emplace_back(command);
        if (reply)
            *reply = position;
        return 0;
    }
    std::string errorText(std::uint32_t) const override { return {}; }
    std::vector<std::string> sent;
    std::string position;
};

class RecordedLines : public CommandRunner {
public:
    void RunCommand(const std::string& line, CommandOrigin) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

struct RecordFixture : CueFixture {
    RecordFixture()
    {
        panel.hooks.Close = [this] {
            ++closes;
            panel.Unload(panel.RecordPanelTop, panel.RecordPanelLeft);
        };
    }
    // The titles of the boxes shown, in order.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> t;
        for (const PromptRecord& r : prompts.log)
            t.push_back(r.title);
        return t;
    }

    RecordedMedia media;
    RecordedLines runner;
    FakeClock clock;
    Record panel{mem, cues, prompts, views, runner, media, clock};
    int closes = 0;
};

} // namespace stagora::test
