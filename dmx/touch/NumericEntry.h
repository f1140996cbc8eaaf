#pragma once
// The numeric window's state: the number being typed ("--" nothing yet,
// "-d" a digit waiting for a second one, "dd" a complete number) and its
// 500 ms timer, which presses a lone digit after about 2.5 s and closes
// the window about a second after a complete number.

#include <string>

namespace stagora {

class NumericEntry {
public:
    std::string Text = "--";
    int TimeCounter = 0;
    int TimeOut = 4;
    bool Loaded = false;

    void Load();
    // The text's change event: the button to press now, 0 for none.
    int SetText(const std::string& text);

    struct Tick {
        int press = 0;      // a button to press, 0 for none
        bool unload = false; // the window closes
    };
    Tick TimerTick();
};

} // namespace stagora
