// The system's controllers as the joystick modes read them, over SDL's
// virtual joysticks: no hardware is needed.

#include "JoystickRig.h"

#include <gtest/gtest.h>

#if STAGORA_HAVE_SDL2
#include <SDL.h>
#endif

namespace stagora {
namespace {

// With no devices, every query is refused rather than answered with zeros. The axis conversion is
// checked here too, since it needs no controller.
TEST(JoystickSeam, NoJoysticksAnswerNothing)
{
    joystick::NoJoysticks none;
    joystick::JoyReading r{1, 2, 3, 4};
    joystick::JoyCaps caps;
    EXPECT_EQ(none.DeviceCount(), 0);
    EXPECT_FALSE(none.Position(0, r));
    // A refused read leaves the caller's reading alone: x still holds the 1 it was given above.
    EXPECT_EQ(r.x, 1u);
    EXPECT_FALSE(none.Capabilities(0, caps));
    // The signed axis moves up by 32768 onto 0 to 65535, so a centred axis reads 32768 and not 0.
    EXPECT_EQ(joystick::AxisPosition(-32768), 0u);
    EXPECT_EQ(joystick::AxisPosition(0), 32768u);
    EXPECT_EQ(joystick::AxisPosition(32767), 65535u);
}

#if STAGORA_HAVE_SDL2

// Virtual sticks of three axes and eight buttons, attached after the
// system's controllers have started.
class VirtualSticks {
public:
    // A failed attach gives a negative index and a null handle. Both are still stored, so the two
    // lists stay in step and ready() can report the failure.
    explicit VirtualSticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 8, 0);
            indices.push_back(index);
            handles.push_back(index >= 0 ? SDL_JoystickOpen(index) : nullptr);
        }
    }
    ~VirtualSticks()
    {
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0,
        // and an empty list does nothing.
        for (std::size_t i = handles.size(); i-- > 0;)
            detach(i);
    }
    bool ready() const
    {
        for (SDL_Joystick* h : handles)
            if (!h)
                return false;
        return true;
    }
    // Needs an open handle, so call ready() first. SDL takes these values over at its next
    // joystick update, not in the call itself.
    void set(std::size_t i, int x, int y, int z, std::uint32_t buttons)
    {
        SDL_JoystickSetVirtualAxis(handles[i], 0, Sint16(x));
        SDL_JoystickSetVirtualAxis(handles[i], 1, Sint16(y));
        SDL_JoystickSetVirtualAxis(handles[i], 2, Sint16(z));
        // Bit b of the mask is button b counted from zero: 0b101 presses 0 and 2.
        for (int b = 0; b < 8; ++b)
            SDL_JoystickSetVirtualButton(handles[i], b, (buttons >> b) & 1u);
    }
    void buttons(std::size_t i, std::uint32_t mask) { set(i, 0, 0, 0, mask); }
    void detach(std::size_t i)
    {
        // A stick that a test has already detached is skipped when the destructor comes round to
        // it.
        if (!handles[i])
            return;
        SDL_JoystickClose(handles[i]);
        handles[i] = nullptr;
        // Later devices move down one index: detach the last first.
        SDL_JoystickDetachVirtual(indices[i]);
    }
    std::vector<int> indices;
    std::vector<SDL_Joystick*> handles;
};

TEST(JoystickSeam, VirtualSticksReadAsPositions)
{
    std::string why;
    const auto sticks = joystick::OpenSystemJoysticks(&why);
    ASSERT_TRUE(why.empty()) << why;
    // Real controllers may be attached, so the virtual ones are addressed from this count: before
    // and before + 1.
    const int before = sticks->DeviceCount();
    {
        // The inner block ends the sticks' life before the last count is taken.
        VirtualSticks v(2);
        ASSERT_TRUE(v.ready()) << SDL_GetError();
        EXPECT_EQ(sticks->DeviceCount(), before + 2);
        v.set(1, -32768, 32767, 0, 0b101);
        joystick::JoyReading r;
        ASSERT_TRUE(sticks->Position(before + 1, r));
        EXPECT_EQ(r.x, 0u);
        EXPECT_EQ(r.y, 65535u);
        EXPECT_EQ(r.z, 32768u);
        EXPECT_EQ(r.buttons, 5u); // buttons 1 and 3
        joystick::JoyCaps caps;
        ASSERT_TRUE(sticks->Capabilities(before, caps));
        EXPECT_EQ(caps.axes, 3);
        EXPECT_EQ(caps.buttons, 8);
        EXPECT_FALSE(sticks->Position(before + 2, r));
        EXPECT_FALSE(sticks->Position(-1, r));
        // Unplugged: the device no longer answers.
        v.detach(1);
        EXPECT_FALSE(sticks->Position(before + 1, r));
        EXPECT_TRUE(sticks->Position(before, r));
    }
    EXPECT_EQ(sticks->DeviceCount(), before);
}

TEST(JoystickSeam, AGoButtonOverTheSystemsSticks)
{
    const auto sticks = joystick::OpenSystemJoysticks();
    if (sticks->DeviceCount() != 0)
        GTEST_SKIP() << "a real joystick is attached: the virtual ones are not joysticks 1 and 2";
    VirtualSticks v(2);
    ASSERT_TRUE(v.ready()) << SDL_GetError();
    test::JoyRig rig(1);
    rig.joy.SetDevices(*sticks);
    using Actions = std::vector<std::string>;
    // Held when polling starts: no GO until released and pressed again.
    v.buttons(0, 1);
    EXPECT_EQ(rig.poll(), Actions{});
    v.buttons(0, 0);
    EXPECT_EQ(rig.poll(), Actions{});
    v.buttons(0, 1);
    EXPECT_EQ(rig.poll(), Actions{"GO"});
    // The button is still down: one press gives one GO, however often it is polled.
    EXPECT_EQ(rig.poll(), Actions{});
    // Joystick 2's button 1 holds group 1 at full.
    v.buttons(1, 1);
    rig.poll();
    // Full is value 0 on this fader.
    EXPECT_EQ(rig.desk.groups[1]->value(), 0);
}

#endif

} // namespace
} // namespace stagora
