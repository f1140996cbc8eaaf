// The Moving Light Window's pan/tilt pad: redraw, pointer input, the swap
// boxes, the view buttons and the arrow images.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"
#include "dmx/movinglight/Vozad.h"

namespace stagora {

// Keeps the fixture shown and its pan/tilt pad in step. Pointer input becomes levels in Preset A
// and then slider moves, the swap boxes rewrite the channel labels and mirror the stored range,
// and the arrow images turn a held button into repeated joystick moves. Redraws go through
// redrawPad, which computes the drawing before telling the view. CurrentFixture selects the
// fixture throughout, and a Zoom of 3 shuts out pad dragging.
void Vozad::disegnalabel() { redrawPad(true); }

void Vozad::redrawPad(bool warnEmptyRange)
{
    // A crossfade driven from the joystick keeps the pad as it is.
    if (mem_.CrossfadeState >= 0 && mem_.JoystickMode >= 1)
        return;
    padDrawing = DrawPad(mem_, mem_.Fixtures[mem_.CurrentFixture], double(padWidth), double(padHeight));
    // The view is told before the warning opens, so the new drawing is already in place while the
    // message box waits for its answer.
    if (onPadRedraw)
        onPadRedraw();
    if (padDrawing.emptyRange && warnEmptyRange)
        prompts_.messageBox(EmptyRangeMessage(), kEmptyRangeTitle, MsgButtons::Ok, MsgIcon::Critical);
}

void Vozad::ToolButton(int mode)
{
    mem_.Fixtures[mem_.CurrentFixture].Zoom = mode;
    // The pad is drawn twice; the warning of an empty range comes once a click, from the second.
    redrawPad(false);
    arrowsShown = false;
    // Entries 9 and 10 are the range corner commands. They go off before ButtonState, so whatever
    // that call decides has the last word.
    Toolbar2[9].enabled = Toolbar2[10].enabled = false;
    ButtonState();
    disegnalabel();
}

void Vozad::MouseRelative()
{
    const std::optional<PadPoint> p =
        FixturePadPoint(mem_, mem_.Fixtures[mem_.CurrentFixture], double(padWidth), double(padHeight));
    if (p && MovePointer)
        MovePointer(p->x, p->y);
}

void Vozad::swapAxis(bool pan)
{
    scanner* f = mem_.CurrentFixture >= 1 ? mem_.Fixtures.at(mem_.CurrentFixture) : nullptr;
    if (!f)
        return;
    const long adr = pan ? f->PanAdr : f->TiltAdr;
    const std::string noted = mem_.ChannelTexts[adr];
    const bool ticked = pan ? Check2.value() : Check3.value();
    // The "+" of a 16-bit label survives the rewrite, while other text after the name is dropped:
    // "pan+" with the box ticked becomes "Pan+I", unticked "Pan+".
    const bool sixteenBit = ToUpperAscii(noted).rfind(pan ? "PAN+" : "TILT+", 0) == 0;
    mem_.ChannelTexts[adr] = std::string(pan ? "Pan" : "Tilt") + (sixteenBit ? "+" : "") + (ticked ? "I" : "");
    FindPanTiltChannels(mem_, mem_.CurrentFixture);
    // Read again because the channel search just run may have settled on another address.
    const long now = pan ? f->PanAdr : f->TiltAdr;
    // Only a change of inversion mirrors the range: a label stored in capitals
    // is rewritten in the handler's own form without one.
    if (ToUpperAscii(mem_.ChannelTexts[now]) != ToUpperAscii(noted)) {
        const long first = f->FirstChan;
        if (pan) {
            const Long a = f->RangeAX, b = f->RangeBX;
            // Mirroring also exchanges the ends, so A stays the smaller: on a pad 400 wide, 100 to
            // 250 becomes 150 to 300.
            f->RangeAX = Long(RoundHalfEven(double(padWidth) - double(b)));
            f->RangeBX = Long(RoundHalfEven(double(padWidth) - double(a)));
            mem_.ChannelRangeBX[first] = f->RangeBX;
            mem_.ChannelRangeAX[first] = f->RangeAX;
        } else {
            const Long a = f->RangeAY, b = f->RangeBY;
            f->RangeAY = Long(RoundHalfEven(double(padHeight) - double(b)));
            f->RangeBY = Long(RoundHalfEven(double(padHeight) - double(a)));
            mem_.ChannelRangeBY[first] = f->RangeBY;
            mem_.ChannelRangeAY[first] = f->RangeAY;
        }
    }
    Attivazione();
}

void Vozad::SwapPanToggled() { swapAxis(true); }

void Vozad::SwapTiltToggled() { swapAxis(false); }

// Returns true only if the slider's value really changed. Preset and home recall use a false
// result to call the slider handler themselves.
bool Vozad::setSlider(long j, int value)
{
    ParameterRow* r = j >= 1 && j <= kMaxRows ? row(int(j)) : nullptr;
    if (!r)
        return false;
    const int before = r->HScroll1.value();
    r->HScroll1.setValue(value);
    return r->HScroll1.value() != before;
}

void Vozad::PadMouseMove(int button, double x, double y)
{
    if (button == 0)
        return;
    // A copy, so the addresses stay fixed while the slider handlers run.
    const scanner f = mem_.Fixtures[mem_.CurrentFixture];
    if (f.Zoom == 3)
        return;
    for (const PadWrite& w : PadPointerLevels(mem_, f, padWidth, padHeight, x, y))
        mem_.PresetA[w.channel] = w.level;
    // Each slider that changes writes its channel, or the like-named channels
    // of the selected fixtures, and sends.
    if (f.PanMode >= 1 && f.PanMode <= 4) {
        // Rows count from 1 at FirstChan: with FirstChan 101 and PanAdr 103, coarse pan is row 3
        // and its fine channel row 4.
        setSlider(f.PanAdr - f.FirstChan + 2, int(mem_.PresetA[f.PanAdr + 1]));
        setSlider(f.TiltAdr - f.FirstChan + 2, int(mem_.PresetA[f.TiltAdr + 1]));
    }
    setSlider(f.PanAdr - f.FirstChan + 1, int(mem_.PresetA[f.PanAdr]));
    setSlider(f.TiltAdr - f.FirstChan + 1, int(mem_.PresetA[f.TiltAdr]));
    // Sent even if no slider moved, since the levels above went straight into Preset A.
    if (manda)
        manda();
    if (livellogr)
        livellogr();
}

void Vozad::PadMouseDown(int button, double x, double y)
{
    // Button 1 brings the pointer to the fixture's point, so a drag starts from there; button 2
    // brings the fixture to the pointer.
    if (button == 1)
        MouseRelative();
    else if (button == 2)
        PadMouseMove(button, x, y);
    disegnalabel();
}

bool Vozad::PadMouseUp()
{
    if (mem_.Fixtures[mem_.CurrentFixture].Zoom == 3)
        return false;
    disegnalabel();
    return true;
}

void Vozad::frecce(int image, int button)
{
    if (const std::optional<JoystickPosition> p = ArrowJoystickPosition(image, button); p && joyrel)
        joyrel(p->x, p->y, 0);
}

void Vozad::ArrowImageMouseDown(int image, int button)
{
    NoBeep = 0;
    heldArrow_ = image;
    heldButton_ = button;
    frecce(image, button);
    if (StartArrowRepeat)
        StartArrowRepeat(button == 1 ? 50 : 30);
}

void Vozad::ArrowRepeatTick()
{
    // A tick arriving after the release does nothing, because ArrowImageMouseUp sets NoBeep before
    // it stops the repeat.
    if (NoBeep == 0)
        frecce(heldArrow_, heldButton_);
}

void Vozad::ArrowImageMouseUp()
{
    NoBeep = 1;
    if (StopArrowRepeat)
        StopArrowRepeat();
}

} // namespace stagora
