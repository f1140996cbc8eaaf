#pragma once
// Media command strings answered from a script: each command's reply and
// error code by its exact text; every command sent is written down.

#include "platform/mci/Mci.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

class ScriptedMci : public mci::Mci {
public:
    std::uint32_t sendString(std::string_view command, std::string* reply) override
    {
        sent.emplace_back(command);
        const auto it = script.find(std::string(command));
        if (reply)
            *reply = it == script.end() ? std::string() : it->second.second;
        return it == script.end() ? 0 : it->second.first;
    }
    std::string errorText(std::uint32_t code) const override { return "error " + std::to_string(code); }

    std::map<std::string, std::pair<std::uint32_t, std::string>> script; // command -> (code, reply)
    std::vector<std::string> sent;
};

} // namespace stagora::test
