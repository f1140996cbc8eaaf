#pragma once
// The sound card's mixer as the console sees it: destination lines (the
// speakers line, component type 4) with their source lines, and controls
// by type on each line (volume, mute, peak meter) whose values are read and
// set per channel. Volumes run 0..65535.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stagora::mixer {

constexpr std::uint32_t kSpeakers = 4;             // component type of the speakers destination
constexpr std::uint32_t kSourceLine = 0x1000;      // component type of a source line
constexpr std::uint32_t kVolume = 0x50030001;
constexpr std::uint32_t kMute = 0x20010002;
constexpr std::uint32_t kPeakMeter = 0x10020001;

struct LineInfo {
    int destination = 0, source = 0;
    std::uint32_t lineId = 0;
    std::uint32_t componentType = 0;
    int channels = 0;
    int connections = 0; // sources of a destination
    std::string name;
};

struct Caps {
    int destinations = 0;
    std::string productName;
};

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual int deviceCount() = 0;
    // Opens device 0; one handle serves every call after it.
    virtual bool open() = 0;
    virtual std::optional<Caps> caps() = 0;
    virtual std::optional<LineInfo> destination(int d) = 0;
    virtual std::optional<LineInfo> source(int d, int s) = 0;
    virtual std::optional<LineInfo> lineOfType(std::uint32_t componentType) = 0;
    // The id of the control of that type on the line, 0 when there is none.
    virtual std::uint32_t control(std::uint32_t lineId, std::uint32_t controlType) = 0;
    // One value per channel; empty when the control cannot be read.
    virtual std::vector<std::int32_t> get(std::uint32_t controlId, int channels) = 0;
    virtual bool set(std::uint32_t controlId, const std::vector<std::int32_t>& values) = 0;
};

// No mixer at all.
class NoMixer final : public Mixer {
public:
    int deviceCount() override { return 0; }
    bool open() override { return false; }
    std::optional<Caps> caps() override { return std::nullopt; }
    std::optional<LineInfo> destination(int) override { return std::nullopt; }
    std::optional<LineInfo> source(int, int) override { return std::nullopt; }
    std::optional<LineInfo> lineOfType(std::uint32_t) override { return std::nullopt; }
    std::uint32_t control(std::uint32_t, std::uint32_t) override { return 0; }
    std::vector<std::int32_t> get(std::uint32_t, int) override { return {}; }
    bool set(std::uint32_t, const std::vector<std::int32_t>&) override { return false; }
};

// A mixer described in memory, for tests: destinations with their sources,
// each line with the controls it has; every value set is kept.
class MemoryMixer final : public Mixer {
public:
    struct Line {
        std::string name;
        std::uint32_t componentType = kSourceLine;
        int channels = 2;
        bool volume = true, mute = true, meter = false;
        std::vector<std::int32_t> volumeValues, muteValues;
        std::int32_t meterValue = 0;
    };
    struct Destination {
        Line line;
        std::vector<Line> sources;
    };

    std::vector<Destination> destinations;
    std::string productName = "Test Mixer";
    int opens = 0;
    std::vector<std::pair<std::uint32_t, std::vector<std::int32_t>>> sets; // every set, in order

    int deviceCount() override { return destinations.empty() ? 0 : 1; }
    bool open() override;
    std::optional<Caps> caps() override;
    std::optional<LineInfo> destination(int d) override;
    std::optional<LineInfo> source(int d, int s) override;
    std::optional<LineInfo> lineOfType(std::uint32_t componentType) override;
    std::uint32_t control(std::uint32_t lineId, std::uint32_t controlType) override;
    std::vector<std::int32_t> get(std::uint32_t controlId, int channels) override;
    bool set(std::uint32_t controlId, const std::vector<std::int32_t>& values) override;

    // The line a control id belongs to.
    Line* lineOf(std::uint32_t id);

private:
    std::optional<LineInfo> info(int d, int s);
};

// ALSA's simple mixer on the control device `card` ("default" unless a
// setting names another): "Master" is the speakers line, the other playback
// elements its sources. ALSA has no peak meters. Null when ALSA answers
// nothing for the card.
std::unique_ptr<Mixer> AlsaMixer(const std::string& card);
// The card the STAGORA_MIXER setting names, "default" without it.
std::string MixerCardFromEnvironment();

} // namespace stagora::mixer
