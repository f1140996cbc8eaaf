// An ALSA control plugin for the mixer tests: a card without hardware whose
// mixer has "Master" (stereo, 0..87, with a switch), a mono source, a
// source with a switch and no volume, and further stereo sources (0..255),
// as many as the configuration's "sources" asks. Values live as long as the
// process, so a second open sees what the first one set.

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// One control element of the card. The range holds for each channel, and values has exactly count
// entries, which Read and Write rely on when they loop up to count.
struct Control {
    std::string name;
    bool isSwitch = false;
    int count = 2;
    long min = 0, max = 255;
    std::vector<long> values;
};

// The cards by their number of sources. The static map outlives each open handle, and two
// configurations asking for the same number share one card and its values.
std::map<int, std::vector<Control>>& Cards()
{
    static std::map<int, std::vector<Control>> cards;
    return cards;
}

// Builds the card on the first request and later returns it as it stands, with the values written
// so far. References into a std::map survive later insertions, so the pointer kept in Plugin stays
// good when another card is added.
std::vector<Control>& CardWith(int sources)
{
    // A new key starts with an empty vector, which marks a card not built yet; a built one has at
    // least Master's two controls.
    auto& card = Cards()[sources];
    if (!card.empty())
        return card;
    auto add = [&card](const std::string& name, bool sw, int count, long max, long value) {
        card.push_back({name, sw, count, 0, max, std::vector<long>(std::size_t(count), value)});
    };
    // ALSA's simple mixer joins "X Playback Volume" and "X Playback Switch" into one element named
    // "X", so the endings must be spelled exactly like this.
    add("Master Playback Volume", false, 2, 87, 87);
    add("Master Playback Switch", true, 2, 1, 1);
    for (int s = 0; s < sources; ++s) {
        const std::string line = s == 0 ? "Mono" : s == 1 ? "Beep" : "Line " + std::to_string(s - 1);
        if (s != 1)
            add(line + " Playback Volume", false, s == 0 ? 1 : 2, 255, 255);
        add(line + " Playback Switch", true, s == 0 ? 1 : 2, 1, 1);
    }
    return card;
}

// The state of one open handle. It owns the event descriptor, while controls points into the
// shared card and must not be freed with it.
struct Plugin {
    snd_ctl_ext_t ext{};
    std::vector<Control>* controls = nullptr;
    int eventFd = -1;
};

Plugin* Of(snd_ctl_ext_t* ext) { return static_cast<Plugin*>(ext->private_data); }

// Runs when the handle is closed. The values stay behind in Cards for the next open.
void Close(snd_ctl_ext_t* ext)
{
    Plugin* p = Of(ext);
    ::close(p->eventFd);
    delete p;
}

int Count(snd_ctl_ext_t* ext) { return int(Of(ext)->controls->size()); }

// The offset runs from 0 to Count - 1 and indexes the same vector as the keys from Find.
int List(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id)
{
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, (*Of(ext)->controls)[offset].name.c_str());
    return 0;
}

// The key is the control's index. It stays valid because a card's vector no longer grows once
// CardWith has built it.
snd_ctl_ext_key_t Find(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id)
{
    const char* name = snd_ctl_elem_id_get_name(id);
    const auto& controls = *Of(ext)->controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return i;
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

int Attribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc, unsigned int* count)
{
    const Control& c = (*Of(ext)->controls)[key];
    *type = c.isSwitch ? SND_CTL_ELEM_TYPE_BOOLEAN : SND_CTL_ELEM_TYPE_INTEGER;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = unsigned(c.count);
    return 0;
}

int IntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* min, long* max, long* step)
{
    const Control& c = (*Of(ext)->controls)[key];
    *min = c.min;
    *max = c.max;
    *step = 0;
    return 0;
}

int Read(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    const Control& c = (*Of(ext)->controls)[key];
    for (int i = 0; i < c.count; ++i)
        value[i] = c.values[std::size_t(i)];
    return 0;
}

// Returns 1 when a stored value changed and 0 when not, as ALSA expects of a write.
int Write(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    Control& c = (*Of(ext)->controls)[key];
    bool changed = false;
    for (int i = 0; i < c.count; ++i) {
        // Clamps to the control's range: 300 written to Master's volume is stored as 87, and
        // writing 300 again then counts as no change.
        const long v = value[i] < c.min ? c.min : value[i] > c.max ? c.max : value[i];
        changed = changed || c.values[std::size_t(i)] != v;
        c.values[std::size_t(i)] = v;
    }
    return changed ? 1 : 0;
}

void Subscribe(snd_ctl_ext_t*, int) {}
// Reports that no event is waiting; changes made through another handle are not announced.
int ReadEvent(snd_ctl_ext_t*, snd_ctl_elem_id_t*, unsigned int*) { return -EAGAIN; }

// Must have static lifetime, since each open handle keeps a pointer to it. The integer callbacks
// serve the switches too, as ALSA passes booleans as integers.
const snd_ctl_ext_callback_t kCallbacks = [] {
    snd_ctl_ext_callback_t cb{};
    cb.close = Close;
    cb.elem_count = Count;
    cb.elem_list = List;
    cb.find_elem = Find;
    cb.get_attribute = Attribute;
    cb.get_integer_info = IntegerInfo;
    cb.read_integer = Read;
    cb.write_integer = Write;
    cb.subscribe_events = Subscribe;
    cb.read_event = ReadEvent;
    return cb;
}();

} // namespace

extern "C" {

SND_CTL_PLUGIN_DEFINE_FUNC(stagoratest)
{
    (void)root;
    long sources = 3;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        // Other fields, such as the plugin's type, are passed over. Without a "sources" entry the
        // number stays 3.
        if (std::strcmp(id, "sources") == 0)
            snd_config_get_integer(n, &sources);
    }
    auto* p = new Plugin;
    p->controls = &CardWith(int(sources));
    // ALSA wants a descriptor to poll. Nothing writes to this one, so it never becomes readable.
    p->eventFd = ::eventfd(0, EFD_NONBLOCK);
    // Must be set before snd_ctl_ext_create, which checks it.
    p->ext.version = SND_CTL_EXT_VERSION;
    p->ext.card_idx = 0;
    std::strcpy(p->ext.id, "StagoraTest");
    std::strcpy(p->ext.driver, "stagoratest");
    std::strcpy(p->ext.name, "Stagora Test");
    std::strcpy(p->ext.longname, "Stagora test card");
    // AlsaMixerTest expects this text as the product name.
    std::strcpy(p->ext.mixername, "Stagora Test Mixer");
    p->ext.poll_fd = p->eventFd;
    p->ext.callback = &kCallbacks;
    // Of reads the Plugin back from here.
    p->ext.private_data = p;
    const int err = snd_ctl_ext_create(&p->ext, name, mode);
    // No handle exists after a failed create, so Close will not run and the descriptor and the
    // Plugin are released here.
    if (err < 0) {
        ::close(p->eventFd);
        delete p;
        return err;
    }
    *handlep = p->ext.handle;
    return 0;
}

// Exports the versioned symbol ALSA looks for when it loads the plugin.
SND_CTL_PLUGIN_SYMBOL(stagoratest);
}
