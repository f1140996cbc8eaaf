/*
 * Builds the player around its ports and gives its window the first captions and the speed
 * slider's handler.
 */
#include "dmx/QDR2000/Player.h"

#include "dmx/engine/FileUtil.h"

namespace stagora::qdr {

Player::Player(PlayerPorts ports) : ports_(std::move(ports))
{
    // Read from ports_, since ports has been moved from by now.
    PlayerFolder = ports_.folder;
    view.Caption.setCaption("Halden  NightCase 2000");
    view.SpeedFrame.setCaption("Playback Speed");
    view.LoopBox.setVisible(false);
    view.Slider2.onChange = [this](int value) { SpeedChanged(value); };
}

void Player::ReadOsVersion() { IsNt5 = ports_.isNt5; }

std::string Player::WorkingClipPath() const { return FindInFolder(PlayerFolder, kWorkingClipName); }

} // namespace stagora::qdr
