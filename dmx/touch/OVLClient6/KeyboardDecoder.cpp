/*
 * Turns the keyboard's byte stream into command texts, one byte per call. HandleByte first stores
 * the byte when a packet is being collected, then acts on the key state held in indata, and last
 * advances the sync matcher. Cue keys give a command once per completed packet; the other keys are
 * looked at again on each byte, so the decoder's flags and counters hold back repeats.
 */
#include "dmx/touch/OVLClient6/KeyboardDecoder.h"

namespace stagora {

namespace {

// value -> key for the bits 1, 2, 4 ... 128.
int KeyOfBit(int value, const std::array<int, 8>& keys)
{
    // Only an exact single bit matches: as a cue row, 4 gives key 5, while 6 (two keys held) gives
    // 0, the same as no key.
    for (int bit = 0; bit < 8; ++bit)
        if (value == (1 << bit))
            return keys[std::size_t(bit)];
    return 0;
}

} // namespace

int KeyOfCueRow(int value) { return KeyOfBit(value, {6, 1, 5, 3, 7, 2, 4, 0}); }
int KeyOfColumn(int value) { return KeyOfBit(value, {8, 2, 5, 3, 7, 4, 6, 1}); }
int KeyOfGroup(int value) { return KeyOfBit(value, {7, 1, 6, 4, 8, 3, 5, 2}); }

void KeyboardDecoder::HandleByte(std::uint8_t b, int mode, const KeyboardMapTexts& map,
                                 std::vector<std::string>& commands)
{
    if (mode != 3 && mode != 4)
        return;
    auto run = [&commands](std::string command) { commands.push_back(std::move(command)); };
    const bool fixed = mode == 3;

    // Collection of the six data bytes after a sync.
    if (StateReset == 4 && StateData < 6) {
        // Counted up before the store, so the data bytes fill indata[1] to indata[6] and slot 0
        // stays unused.
        ++StateData;
        indata[std::size_t(StateData)] = b;
        if (StateData == 6) {
            StateReset = 0;
            StateData = 0;
            const int row = KeyOfCueRow(indata[1]);
            const int column = KeyOfColumn(indata[2]);
            if (row != 0 && column != 0) {
                // Eight cues to a row: row 5, column 2 gives 2 + 8 * 4 = 34. Rows end at 7, so
                // cues fill 1 to 56 and the chasers follow at 57 to 64 in the map.
                const int cue = column + 8 * (row - 1);
                run(fixed ? "Cue " + std::to_string(cue) : map[cue]);
            }
        }
    }

    // The other keys act at every byte on what indata holds now.
    const int chaser = KeyOfColumn(indata[3]);
    // Letting go of the chaser key rearms it; while it is held, OldCha equals the key and nothing
    // more is sent.
    if (chaser == 0) {
        OldCha = 0;
    } else if (chaser != OldCha) {
        OldCha = std::uint8_t(chaser);
        run(fixed ? "Chaser" + std::to_string(chaser) + " Tog" : map[56 + chaser]);
    }
    // The count moves only on bytes during which a key reads as held. With packets of ten bytes,
    // sync included, that makes one command every three packets.
    if (const int up = KeyOfGroup(indata[4]); up != 0 && ++OldGru % kGroupRepeatBytes == 0) {
        OldGru = 0;
        run("Group" + std::to_string(up) + " 103");
    }
    if (const int down = KeyOfGroup(indata[5]); down != 0 && ++OldGra % kGroupRepeatBytes == 0) {
        OldGra = 0;
        run("Group" + std::to_string(down) + " 104");
    }
    switch (indata[6]) {
    case 0:
        Go = 0;
        Back = 0;
        // Buio remembers the press, so BOUT goes out once on the press and once more on the
        // release.
        if (Buio == 1) {
            Buio = 0;
            run("BOUT");
        }
        break;
    case 1:
        if (fixed && Go == 0) {
            Go = 1;
            run("CFD");
        }
        break;
    case 16:
        if (fixed && Back == 0) {
            Back = 1;
            run("BAK");
        }
        break;
    case 64:
        if (Buio != 1) {
            Buio = 1;
            run("BOUT");
        }
        break;
    default:
        break;
    }

    // Sync. A completed sync starts the data count afresh, so a 252 among
    // the data bytes never cuts the next packet short.
    if (b == 252)
        StateReset = 1;
    else if (b == 255 && StateReset == 1)
        StateReset = 2;
    else if (b == 254 && StateReset == 2)
        StateReset = 3;
    else if (b == 253 && StateReset == 3) {
        // Collection was tested before this point, so 253 itself is not stored and the next byte
        // becomes indata[1].
        StateReset = 4;
        StateData = 0;
    }
}

} // namespace stagora
