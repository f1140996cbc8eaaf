/*
 * Guides the operator through copying ticked parameters into a cue, with CopyWizardStep and the
 * button captions as its state. The first ">>" asks Yes or No; No copies into the fixture's own
 * channels, while Yes moves to step 2, where the next ">>" copies into the selected fixtures. Both
 * ways pass through confirmedCue before writing and through finish afterwards. CopyWizardActive
 * must be 1 before Load, since Load prepares the guide only then and both button handlers ignore
 * presses otherwise.
 */
#include "dmx/mltools/CopyWizard.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"

namespace stagora {

namespace {

constexpr char kBreak = '\r';

} // namespace

// Entry 0 of the buttons is unused so that the indexes match the answer numbers 1 to 4. These
// captions are starting values; Load and CopyWizardNext replace them as the steps need.
Howto::Howto(ShowMemory& mem, Prompts& prompts, CueStore& cues, std::string brandTitle)
    : mem_(mem), prompts_(prompts), cues_(cues), brandTitle_(std::move(brandTitle))
{
    const char* captions[] = {"", "&Yes", "&No", "Y&es to all", "N&o to all"};
    for (int i = 1; i <= 4; ++i) {
        Command1[std::size_t(i)].setCaption(captions[i]);
        Command1[std::size_t(i)].setVisible(false);
    }
    Label1.setCaption("How to...");
}

void Howto::Load(long screenWidth)
{
    loaded_ = true;
    Top = 10;
    // Places the window against the right edge: a screen 15360 twips wide gives 15360 - 5415 =
    // 9945.
    Left = screenWidth - kWidth;
    // Hidden again on each load, because an earlier run may have ended with the Yes and No buttons
    // showing.
    for (int i = 1; i <= 4; ++i)
        Command1[std::size_t(i)].setVisible(false);
    CopyWizardStep = 1;
    if (mem_.CopyWizardActive == 1) {
        Command1[3].setVisible(true);
        Command1[4].setVisible(true);
        Command1[3].setCaption("&Select all");
        Command1[4].setCaption("&UnSel. all");
        label1Bold = true;
        Label1.setCaption("How to... Copy a fixture");
        lbl = std::string("1) Select parameters to copy in the Moving Light Window checking the check-box at the "
                          "right of the parameter") +
              kBreak + kBreak + "2) Select a Cue on Preset B in which you want the fixture/s to be copied" + kBreak +
              kBreak + "3) Press  >>  when ready";
    }
    view();
}

// Clearing the flag makes later button presses do nothing until a caller sets it again and loads
// the wizard.
void Howto::Unload()
{
    loaded_ = false;
    mem_.CopyWizardActive = 0;
}

// False for a number outside 1 to 35, a missing hook or a parameter without a box, so such
// parameters are left out of the copy.
bool Howto::ticked(int k) const
{
    if (k < 1 || k > kTickBoxes || !TickBox)
        return false;
    const ToggleControl* box = TickBox(k);
    return box && box->value();
}

void Howto::CopyWizardAnswer(int index)
{
    if (mem_.CopyWizardActive != 1)
        return;
    switch (index) {
    case 1: {
        lbl = std::string("Select, in the moving light window, the fixtures in which you want to copy the selected "
                          "parameters") +
              kBreak + kBreak + "3) Press  >>  when ready";
        // The hook returns the lower edge of the selection window, which becomes this window's top
        // so that the two do not overlap.
        if (ShowSelectionWindow)
            Top = ShowSelectionWindow();
        CopyWizardStep = 2;
        Command1[1].setVisible(false);
        Command1[2].setVisible(false);
        view();
        break;
    }
    case 2:
        // A result of 0 leaves the wizard open and unchanged, so the operator can select another
        // cue and press again.
        if (const int cue = confirmedCue()) {
            copyIntoFixture(cue);
            finish();
        }
        break;
    case 3:
    case 4:
        for (int k = 1; k <= kTickBoxes; ++k) {
            ToggleControl* box = TickBox ? TickBox(k) : nullptr;
            if (!box)
                continue;
            // Ticking runs the box's own Click, which stores the flag.
            box->setValue(index == 3);
            // Written directly as well, so the stored flag does not depend on the box's Click
            // having run.
            mem_.CopyParameterFlags[k] = index == 3 ? 1 : 0;
        }
        break;
    default: break;
    }
}

void Howto::CopyWizardNext()
{
    if (mem_.CopyWizardActive != 1)
        return;
    if (CopyWizardStep == 2) {
        if (const int cue = confirmedCue()) {
            copyIntoSelected(cue);
            finish();
            if (UnloadSelectionWindow)
                UnloadSelectionWindow();
        }
        return;
    }
    // The step stays at 1 here and moves on only with the Yes answer, so pressing ">>" again just
    // repeats the question.
    Command1[3].setVisible(false);
    Command1[4].setVisible(false);
    Command1[1].setCaption("&Yes");
    Command1[2].setCaption("&No");
    Command1[1].setVisible(true);
    Command1[2].setVisible(true);
    const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
    std::string model = TrimBlanks(f.SpotType);
    if (model.empty())
        model = "moving light";
    lbl = "If you want to copy these parameters in more than one fixture, for example in all your " + model +
          " fixtures, " + kBreak + "press YES, " + kBreak + "otherwhise press NO";
    view();
}

int Howto::confirmedCue()
{
    // The list position counts from 0 and the cue arrays from 1: position 4 is cue index 5, and
    // position -1 gives 0, which is refused. The operator is shown CueNumbers[c], not this index.
    const int c = cues_.Combo2().selected + 1;
    if (c <= 0 || c > mem_.CueCount)
        return 0;
    const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
    const std::string question = "Do you want to put all the parameters of scanner No. " + StrForm(f.FirstChan) +
                                 kBreak + " On Cue No. " + StrForm(mem_.CueNumbers[c]) + " Text: " +
                                 mem_.CueTexts[c] + " ";
    if (prompts_.messageBox(question, "WARNING", MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes)
        return 0;
    return c;
}

void Howto::copyIntoFixture(int cue)
{
    {
        // The chasers' step reads the cues.
        const StepHold hold(mem_);
        const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
        // A channel's parameter number is its distance from the first channel plus one: with the
        // fixture starting at 101, channel 105 is governed by box 5.
        for (long i = f.FirstChan; i <= f.LastChan; ++i)
            if (ticked(int(i - f.FirstChan + 1)))
                mem_.CueLevels(i, cue) = Integer(mem_.PresetA[i]);
    }
    // Runs after the inner block, when the hold object has already been destroyed.
    cues_.JournalCue(cue);
}

// Matches by label: each ticked parameter goes to the marked channels that carry the same text and
// belong to a fixture. The source fixture gets the levels only if its own channels are marked, and
// where two of its ticked parameters share a label the later one wins.
void Howto::copyIntoSelected(int cue)
{
    {
        const StepHold hold(mem_);
        const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
        for (long i = f.FirstChan; i <= f.LastChan; ++i) {
            if (!ticked(int(i - f.FirstChan + 1)))
                continue;
            // Mark 2 is the value the selection window gives the channels of a ticked fixture.
            for (long j = 1; j <= mem_.ChannelCount; ++j)
                if (mem_.ChannelMarks[j] == 2 && mem_.ChannelTexts[j] == mem_.ChannelTexts[i] &&
                    IsFixtureDefinition(mem_.ChannelBeams[j]))
                    mem_.CueLevels(j, cue) = Integer(mem_.PresetA[i]);
        }
    }
    cues_.JournalCue(cue);
}

void Howto::finish()
{
    // Reloads the list's cue after the levels have been written, then closes. Unload is called
    // directly too, so the flag is cleared even without a close hook; running it twice changes
    // nothing further.
    cues_.LoadPresetBListCue();
    if (CloseWindow)
        CloseWindow();
    Unload();
}

} // namespace stagora
