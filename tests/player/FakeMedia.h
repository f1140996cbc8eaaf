#pragma once
// A media backend that knows the length of each file by name and records what
// it is asked to sound, and a clock that moves only when told.

#include "platform/mci/MediaBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagora::test {

class FakeMedia : public mci::MediaBackend {
public:
    class Stream : public mci::MediaStream {
    public:
        Stream(FakeMedia& media, std::string name) : media_(media), name_(std::move(name)) {}
        void start(std::int64_t from, std::int64_t to) override
        {
            media_.log.push_back("start " + name_ + " " + std::to_string(from) + " " + std::to_string(to));
        }
        void halt() override { media_.log.push_back("halt " + name_); }
        bool selectOutput(int) override { return true; }
        void setMuted(bool) override {}

    private:
        FakeMedia& media_;
        std::string name_;
    };

    std::unique_ptr<mci::MediaStream> open(const std::string& path, mci::StreamInfo& info,
                                           std::uint32_t* error) override
    {
        opened.push_back(path);
        const auto it = lengths.find(path);
        if (it == lengths.end()) {
            *error = 275;
            return nullptr;
        }
        *error = 0;
        info.lengthMs = it->second;
        return std::make_unique<Stream>(*this, path);
    }

    std::map<std::string, std::int64_t> lengths; // the files that play, by path
    std::vector<std::string> opened;
    std::vector<std::string> log;
};

class ManualClock : public mci::MciClock {
public:
    std::int64_t nowMs() override { return now; }
    void sleepMs(std::int64_t ms) override { now += ms; }
    std::int64_t now = 100000;
};

} // namespace stagora::test
