#pragma once
// Holding the multimedia engine's step while the window thread changes the
// tables it reads (cues, patch, dimmer types, chaser settings). Once a hold
// is made, no tick of the step reads or writes a table until it ends: the
// step checks the count inside every stretch it runs under the send lock,
// so a tick already under way finishes the stretch it is in and then skips
// the rest. Under the hold the step sends nothing; a send asked for meanwhile
// goes out at the first tick after it.
//
// Unlike the send lock, a hold may be kept over calls that take the lock or
// send, and holds nest. It is no lock to wait on: nothing blocks, the step
// only skips its work. Still no hold outlasts a dialog (the lights would
// stand still while it is open): see HeldChangePrompts.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stagora {

class StepHold {
public:
    explicit StepHold(ShowMemory& mem) : mem_(mem) { take(); }
    ~StepHold() { release(); }
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    void release()
    {
        if (!held_)
            return;
        std::lock_guard lock(mem_.OutputLock);
        --mem_.StepHolds;
        held_ = false;
    }
    bool held() const { return held_; }
    void take()
    {
        if (held_)
            return;
        std::lock_guard lock(mem_.OutputLock);
        ++mem_.StepHolds;
        held_ = true;
    }

private:
    ShowMemory& mem_;
    bool held_ = false;
};

// One field the step thread reads, set on the window thread under the send lock.
template <class Field, class Value>
void SetUnderSendLock(ShowMemory& mem, Field& field, const Value& value)
{
    std::lock_guard lock(mem.OutputLock);
    field = value;
}

// Fills a level layer the step thread also sends or writes, by a call that
// may take a while (an interface's input): the call fills a copy beside the
// step, which goes into the layer whole under the send lock, so the step
// never waits for it. Levels the call leaves alone stay as they were.
template <class Fill>
void FillBesideStep(ShowMemory& mem, LevelLayer& layer, Fill fill)
{
    const auto copy = std::make_unique<LevelLayer>();
    {
        std::lock_guard lock(mem.OutputLock);
        *copy = layer;
    }
    fill(*copy);
    std::lock_guard lock(mem.OutputLock);
    layer = *copy;
}

// The prompts of a long change under a hold (a show read). A message box
// that only informs waits until the change is over and the hold let go:
// the stage keeps its last whole show meanwhile, not a half-read one, and
// no hold outlasts an open box. A dialog whose answer the change needs is
// opened at once, with the hold let go while it is open.
class HeldChangePrompts final : public Prompts {
public:
    HeldChangePrompts(StepHold& hold, Prompts& inner) : hold_(hold), inner_(inner) {}
    HeldChangePrompts(const HeldChangePrompts&) = delete;
    HeldChangePrompts& operator=(const HeldChangePrompts&) = delete;

    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override
    {
        if (buttons == MsgButtons::Ok) {
            waiting_.push_back({text, title, icon});
            return MsgResult::Ok;
        }
        const Released released(hold_);
        return inner_.messageBox(text, title, buttons, icon);
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override
    {
        const Released released(hold_);
        return inner_.inputBox(prompt, title, initial);
    }
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override
    {
        const Released released(hold_);
        return inner_.fileDialog(request);
    }
    std::optional<std::int32_t> colorDialog(std::int32_t initial) override
    {
        const Released released(hold_);
        return inner_.colorDialog(initial);
    }
    std::optional<FontChoice> fontDialog(const FontChoice& initial) override
    {
        const Released released(hold_);
        return inner_.fontDialog(initial);
    }

    // Lets go of the hold, then opens the boxes that waited, in order.
    void finish()
    {
        hold_.release();
        std::vector<Waiting> boxes;
        boxes.swap(waiting_);
        for (const Waiting& box : boxes)
            inner_.messageBox(box.text, box.title, MsgButtons::Ok, box.icon);
    }

private:
    struct Waiting {
        std::string text, title;
        MsgIcon icon;
    };
    struct Released {
        explicit Released(StepHold& hold) : hold(hold), was(hold.held()) { hold.release(); }
        ~Released()
        {
            if (was)
                hold.take();
        }
        StepHold& hold;
        bool was;
    };
    StepHold& hold_;
    Prompts& inner_;
    std::vector<Waiting> waiting_;
};

} // namespace stagora
