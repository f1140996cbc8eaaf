// The mixer over ALSA's simple mixer interface.

#include "platform/mixer/Mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stagora::mixer {

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA's elements: line 1 is "Master" (destination 0), lines 2.. the other
// playback elements (its sources).
class Alsa final : public Mixer {
public:
    // Only stores the card name; the first call that needs the device opens it through open().
    explicit Alsa(std::string card) : card_(std::move(card)) {}
    ~Alsa() override
    {
        // Closing the handle also frees the elements that master_ and sources_ point to, so
        // neither may be used after it.
        if (handle_)
            snd_mixer_close(handle_);
    }

    int deviceCount() override { return open() ? 1 : 0; }

    // Runs the real setup once. Later calls return the remembered outcome, so the other methods
    // can call it first at little cost.
    bool open() override
    {
        if (handle_)
            return true;
        // A failure is final for this object: the card is not tried again, even if it appears
        // later.
        if (failed_)
            return false;
        // The handler is global to the ALSA library. It is installed before the first mixer call
        // so that a missing card does not make ALSA print to stderr.
        snd_lib_error_set_handler(Quiet);
        snd_mixer_t* h = nullptr;
        if (snd_mixer_open(&h, 0) < 0) {
            failed_ = true;
            return false;
        }
        // The order matters: attach the card, register the simple element class, then load. Before
        // the load there are no elements to walk.
        if (snd_mixer_attach(h, card_.c_str()) < 0 || snd_mixer_selem_register(h, nullptr, nullptr) < 0 ||
            snd_mixer_load(h) < 0) {
            snd_mixer_close(h);
            failed_ = true;
            return false;
        }
        handle_ = h;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(h); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e) ||
                !(snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e)))
                continue;
            if (!master_ && std::string(snd_mixer_selem_get_name(e)) == "Master")
                master_ = e;
            else
                sources_.push_back(e);
        }
        snd_ctl_t* ctl = nullptr;
        // The product name is optional: if the control device or its info cannot be read, the name
        // stays empty and open() still succeeds.
        if (snd_ctl_open(&ctl, card_.c_str(), 0) >= 0) {
            snd_ctl_card_info_t* info = nullptr;
            snd_ctl_card_info_alloca(&info);
            if (snd_ctl_card_info(ctl, info) >= 0)
                productName_ = snd_ctl_card_info_get_mixername(info);
            snd_ctl_close(ctl);
        }
        return true;
    }

    std::optional<Caps> caps() override
    {
        if (!open())
            return std::nullopt;
        // Without a "Master" element the device still opens but reports no destinations, and the
        // line and control methods then find nothing.
        return Caps{master_ ? 1 : 0, productName_};
    }

    std::optional<LineInfo> destination(int d) override
    {
        if (!open() || d != 0 || !master_)
            return std::nullopt;
        return info(0);
    }

    std::optional<LineInfo> source(int d, int s) override
    {
        if (!open() || d != 0 || !master_ || s < 0 || s >= int(sources_.size()))
            return std::nullopt;
        return info(s + 1);
    }

    std::optional<LineInfo> lineOfType(std::uint32_t componentType) override
    {
        if (!open() || !master_)
            return std::nullopt;
        if (componentType == kSpeakers)
            return info(0);
        // Sources all share one component type, so the first stands for them.
        if (componentType == kSourceLine && !sources_.empty())
            return info(1);
        return std::nullopt;
    }

    std::uint32_t control(std::uint32_t lineId, std::uint32_t controlType) override
    {
        snd_mixer_elem_t* e = element(lineId);
        if (!e)
            return 0;
        if (controlType == kVolume && snd_mixer_selem_has_playback_volume(e))
            return lineId * 4 + 1;
        if (controlType == kMute && snd_mixer_selem_has_playback_switch(e))
            return lineId * 4 + 2;
        return 0; // ALSA has no peak meters
    }

    std::vector<std::int32_t> get(std::uint32_t id, int channels) override
    {
        snd_mixer_elem_t* e = element(id / 4);
        if (!e || channels < 1)
            return {};
        std::vector<std::int32_t> values;
        for (int c = 0; c < channels; ++c) {
            const auto ch = channel(e, c);
            if (id % 4 == 1) {
                long min = 0, max = 0, v = 0;
                snd_mixer_selem_get_playback_volume_range(e, &min, &max);
                if (snd_mixer_selem_get_playback_volume(e, ch, &v) < 0)
                    return {};
                // Maps the card's own range to 0..65535. With a range of 0..87, a raw 40 becomes
                // 30131, and set() turns 30131 back into 40. An empty range reads as 0 rather than
                // dividing by zero.
                values.push_back(max > min ? std::int32_t(std::lround(double(v - min) * 65535.0 / double(max - min)))
                                           : 0);
            } else if (id % 4 == 2) {
                int on = 0;
                if (snd_mixer_selem_get_playback_switch(e, ch, &on) < 0)
                    return {};
                values.push_back(on ? 0 : 1); // muted while the switch is off
            } else {
                return {};
            }
        }
        return values;
    }

    bool set(std::uint32_t id, const std::vector<std::int32_t>& values) override
    {
        snd_mixer_elem_t* e = element(id / 4);
        if (!e || values.empty())
            return false;
        if (id % 4 == 1) {
            long min = 0, max = 0;
            snd_mixer_selem_get_playback_volume_range(e, &min, &max);
            auto scaled = [&](std::int32_t v) {
                // Out-of-range input is clamped before scaling, so 70000 gives the card's maximum
                // and -5 its minimum.
                const double clamped = std::clamp(double(v), 0.0, 65535.0);
                return min + std::lround(clamped * double(max - min) / 65535.0);
            };
            // A single value goes to all channels. Past this test there are at least two values,
            // which makes values[1] below valid.
            if (values.size() == 1 || snd_mixer_selem_is_playback_mono(e))
                return snd_mixer_selem_set_playback_volume_all(e, scaled(values[0])) >= 0;
            bool ok = snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, scaled(values[0])) >= 0;
            // The call stands before "&& ok" so that the right channel is still set when the left
            // one failed.
            ok = snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, scaled(values[1])) >= 0 && ok;
            return ok;
        }
        // The switch means "sound on", the inverse of mute, so a nonzero value turns it off. Only
        // the first value counts, for all channels.
        if (id % 4 == 2)
            return snd_mixer_selem_set_playback_switch_all(e, values[0] ? 0 : 1) >= 0;
        return false;
    }

private:
    // Builds the description of line index + 1, where index 0 is the master. Callers must have
    // checked the index and that master_ is set.
    std::optional<LineInfo> info(int index)
    {
        snd_mixer_elem_t* e = index == 0 ? master_ : sources_[std::size_t(index - 1)];
        LineInfo i;
        i.destination = 0;
        // The master and the first source both report source 0; lineId and componentType tell them
        // apart.
        i.source = index == 0 ? 0 : index - 1;
        i.lineId = std::uint32_t(index + 1);
        i.componentType = index == 0 ? kSpeakers : kSourceLine;
        i.channels = snd_mixer_selem_is_playback_mono(e) ? 1 : 2;
        i.connections = index == 0 ? int(sources_.size()) : 0;
        i.name = snd_mixer_selem_get_name(e);
        return i;
    }

    snd_mixer_elem_t* element(std::uint32_t lineId)
    {
        // Line id 0 is rejected here, so control ids below 4 match nothing and lineId - 2 below
        // cannot wrap.
        if (!open() || !master_ || lineId < 1 || lineId > sources_.size() + 1)
            return nullptr;
        return lineId == 1 ? master_ : sources_[lineId - 2];
    }

    static snd_mixer_selem_channel_id_t channel(snd_mixer_elem_t* e, int c)
    {
        // A mono element is read through its one channel for any c, so asking for two channels
        // yields the same value twice.
        if (snd_mixer_selem_is_playback_mono(e))
            return SND_MIXER_SCHN_MONO;
        return c == 0 ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
    }

    std::string card_;
    snd_mixer_t* handle_ = nullptr;
    bool failed_ = false;
    snd_mixer_elem_t* master_ = nullptr;
    // Borrowed from handle_, like master_, in the order ALSA lists them.
    std::vector<snd_mixer_elem_t*> sources_;
    std::string productName_;
};

} // namespace

std::unique_ptr<Mixer> AlsaMixer(const std::string& card) { return std::make_unique<Alsa>(card); }

std::string MixerCardFromEnvironment()
{
    // A variable that is set but empty counts as unset.
    const char* card = std::getenv("STAGORA_MIXER");
    return card && *card ? card : "default";
}

} // namespace stagora::mixer
