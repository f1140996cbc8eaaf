// The Moving Light Window's tools wired to the console: the level wheel,
// the colour picker, the copy wizard and the joystick that drives the light.

#include "dmx/shell/ConsoleParts.h"

namespace stagora {

void Console::wireLevelWheel()
{
    Parts& p = *parts_;
    ruota& w = p.wheel;
    w.manda = [&p] { p.desk.manda(); };
    w.livellogr = [&p] { p.desk.livellogr(); };
    w.EscapeAll = [&p] { p.selection.EscapeAll(); };
    w.ShowFirstSelectedFixture = [&p] { p.fixtureSelection.FixtureSelectionButtonClick(FixtureSelection::LightWindow); };
    // Picking channels on the fader screen, the group panel and the output
    // monitor keeps it above all windows; the keypad just shows it.
    p.desk.ShowLevelWheel = [&w] { w.Show(true); };
    p.monitor.hooks.ShowWheel = [&w] { w.Show(true); };
    p.keypad.ShowLevelWheel = [&w] { w.Show(false); };
    p.selection.HideLevelWheel = [&w] { w.Hide(); };
    // The picker's colour is the Moving Light Window's.
    p.picker.color2 = [&p](int red, int green, int blue) { p.lightWindow.color2(red, green, blue); };
    p.picker.CurrentColour = [&p] {
        const Vozad& v = p.lightWindow;
        return Rgb{std::uint8_t(v.hsbRed.value()), std::uint8_t(v.hsbGreen.value()), std::uint8_t(v.hsbBlue.value())};
    };
    // The copy wizard reads the Moving Light Window's tick boxes and shows
    // and closes the selection window.
    p.wizard.TickBox = [&p](int k) -> ToggleControl* {
        ParameterRow* r = p.lightWindow.row(k);
        return r && r->copyBoxLoaded ? &r->Check4 : nullptr;
    };
    p.wizard.ShowSelectionWindow = [&p] {
        p.lightViews.ShowSelectionWindowOnTop();
        return p.wizard.Top;
    };
    p.wizard.UnloadSelectionWindow = [&p] { p.lightViews.UnloadSelectionWindow(); };
    // The stick moves the wheel while the Moving Light Window shows no light.
    p.joystick.light.WheelSlider = [&w]() -> SliderControl* {
        if (!w.Loaded())
            w.Load();
        return &w.slider1;
    };
}

void Console::wireJoystick()
{
    Parts& p = *parts_;
    p.desk.Timer2.onTimer = [&p] { p.joystick.JoystickTick(); };
    // The configuration panel checks for joystick 1 before the poll starts.
    p.config.hooks.SetJoystickTimer = [&p](int intervalMs) {
        if (intervalMs > 0)
            p.joystick.calibrasliders2();
        p.joystick.SetPolling(intervalMs > 0);
    };
    // The stick and the pad's arrow images drive the light shown.
    p.lightWindow.joyrel = [&p](int x, int y, int buttons) { p.joystick.joyrel(x, y, buttons); };
    JoystickLightHooks& h = p.joystick.light;
    h.Slider = [&p](long k) -> SliderControl* {
        ParameterRow* r = k >= 1 && k <= Vozad::kMaxRows ? p.lightWindow.row(int(k)) : nullptr;
        return r ? &r->HScroll1 : nullptr;
    };
    h.ShowWindow = [&p] {
        if (!p.lightWindow.Visible())
            p.lightWindow.ShowWindowOnCurrentFixture();
    };
    h.ArrowsShown = [&p] { return p.lightWindow.arrowsShown; };
    // A hidden window's pad is drawn when the window comes back.
    h.disegnalabel = [&p] {
        if (p.lightWindow.Visible())
            p.lightWindow.disegnalabel();
    };
}

void Console::SetJoysticks(joystick::Joysticks& devices) { parts_->joystick.SetDevices(devices); }

} // namespace stagora
