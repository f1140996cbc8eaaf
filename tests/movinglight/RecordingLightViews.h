/*
 * Lets tests check which window calls the code under test makes, and in what order, without
 * opening a window. Each override appends its own name to one shared list and does nothing else;
 * only the call that shows the moving light window adds its arguments. The list keeps growing
 * until a test clears it, so tests clear it just before the step they check.
 */
#pragma once
// The fixture list's windows as a record of the calls they receive.

#include "dmx/movinglight/MovingLightViews.h"

#include <algorithm>
#include <string>
#include <vector>

namespace stagora::test {

class RecordingLightViews : public MovingLightViews {
public:
    void Deattivazione() override { calls.push_back("Deattivazione"); }
    void Attivazione() override { calls.push_back("Attivazione"); }
    void DoColor() override { calls.push_back("DoColor"); }
    void UntickAllSelectedScanners() override { calls.push_back("UntickAllSelectedScanners"); }
    void ShowMovingLightWindow(long left, long top, long width, long height) override
    {
        // Position and size become part of the entry, for example "ShowMovingLightWindow 300,450
        // 9570x6920".
        calls.push_back("ShowMovingLightWindow " + std::to_string(left) + "," + std::to_string(top) + " " +
                        std::to_string(width) + "x" + std::to_string(height));
    }
    void UnloadSelectionWindow() override { calls.push_back("UnloadSelectionWindow"); }
    void ShowSelectionWindowOnTop() override { calls.push_back("ShowSelectionWindowOnTop"); }
    void UnloadFramesWindow() override { calls.push_back("UnloadFramesWindow"); }
    void HideListViewWindow() override { calls.push_back("HideListViewWindow"); }
    void FocusFaderScreen() override { calls.push_back("FocusFaderScreen"); }
    void HideMovingLightWindow() override { calls.push_back("HideMovingLightWindow"); }
    void HideSelectionWindow() override { calls.push_back("HideSelectionWindow"); }
    void ShowColourPicker() override { calls.push_back("ShowColourPicker"); }
    void HideColourPicker() override { calls.push_back("HideColourPicker"); }
    void ShowFilterLibrary() override { calls.push_back("ShowFilterLibrary"); }
    void ShowImmediateWindow() override { calls.push_back("ShowImmediateWindow"); }
    void AskSavePersonalityFile() override { calls.push_back("AskSavePersonalityFile"); }
    void ShowMacroWindow() override { calls.push_back("ShowMacroWindow"); }
    void ReopenChannelOptions() override { calls.push_back("ReopenChannelOptions"); }
    void ShowCopyWizard() override { calls.push_back("ShowCopyWizard"); }
    void ShowFramesWindow() override { calls.push_back("ShowFramesWindow"); }
    // Counts entries equal to the whole string, so a call recorded with numbers is found only when
    // the numbers are given too.
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    // Public, so that tests can compare, index and clear it directly.
    std::vector<std::string> calls;
};

} // namespace stagora::test
