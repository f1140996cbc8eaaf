#pragma once
// A media command interface that records what it is sent, and a console
// fixture: show memory, status panels, interpreter and a log of the lines
// each registered handler got.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/CommandInterpreter.h"
#include "platform/mci/Mci.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagora::test {

class RecordingMci : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view command, std::string* reply) override
    {
        sent.emplace_back(command);
        if (reply)
            reply->clear();
        const auto it = errors.find(std::string(command));
        return it == errors.end() ? 0 : it->second;
    }
    std::string errorText(std::uint32_t code) const override
    {
        return code == 0 ? std::string() : "Error " + std::to_string(code) + " of the device";
    }
    std::vector<std::string> sent;
    std::map<std::string, std::uint32_t> errors; // command -> code
};

struct HandledLine {
    std::string head, line;
    CommandOrigin origin;
    int macroRunning;
    bool operator==(const HandledLine&) const = default;
};

struct ShellFixture {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    StatusTexts status;
    RecordingMci mci;
    CommandInterpreter interpreter{*mem, status, mci};
    std::vector<HandledLine> handled;

    // BAK, CLE and CAL run the interpreter's own work, as the console registers them.
    ShellFixture()
    {
        interpreter.registerHead("BAK", [this](const std::string&, CommandOrigin) { interpreter.BackOneCue(); });
        interpreter.registerHead("CLE", [this](const std::string&, CommandOrigin) { interpreter.CloseMediaDevices(); });
        interpreter.registerHead("CAL", [this](const std::string&, CommandOrigin) { interpreter.RecalculateDay(); });
    }

    // Registers a handler that logs its line under the given head.
    void record(const std::string& head)
    {
        interpreter.registerHead(head, [this, head](const std::string& line, CommandOrigin origin) {
            handled.push_back({head, line, origin, mem->MacroRunning});
        });
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& h : handled)
            out.push_back(h.line);
        return out;
    }
};

} // namespace stagora::test
