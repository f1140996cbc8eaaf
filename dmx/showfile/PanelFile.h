#pragma once
// Panel files: "Touch.ini" in the program folder (the current panel, which
// the console and the direct access server read too) and any ".tsf" file.
// The layout is fixed to the line: two header lines, 101 button blocks of 25
// lines, 25 trailing lines, each line a quoted label, a comma and a value.
// Readers go by position and skip the labels, so every reader of these
// files uses LoadPanelFile.

#include "dmx/showfile/PanelModel.h"

#include <string>
#include <string_view>

namespace stagora {

class Prompts;

inline constexpr const char* kTouchIniName = "Touch.ini";
constexpr int kPanelFileLines = 2552;

// Reads a panel file over the model. Lines the file does not reach, and
// values that do not convert to their field's type, leave their fields.
// False, with the model unchanged, when the file cannot be read.
bool LoadPanelFile(Panel& panel, const std::string& path);
void ReadPanelText(Panel& panel, std::string_view data);
// Whether the file reads as a panel file: its first two lines, whatever
// their labels, give the numbers of rows and columns.
bool IsPanelFile(const std::string& path);

// Writes the whole model (all 101 blocks). The file is replaced only once
// the new one is complete; false when it could not be written.
bool SavePanelFile(const Panel& panel, const std::string& path);
std::string PanelFileText(const Panel& panel);

// Touch.ini of the program folder, found whatever its case.
std::string TouchIniPath(const std::string& appFolder);
// Makes the program folder the current one (relative picture and LOAD paths
// resolve there), then reads Touch.ini, or builds the default panel.
void LoadTouchIni(Panel& panel, const std::string& appFolder, const std::string& brandFullName);
bool SaveTouchIni(const Panel& panel, const std::string& appFolder);

// The export for the Windows CE panel (.kpf): one value a line.
bool ExportWinCEPanel(const Panel& panel, const std::string& path);
std::string WinCEPanelText(const Panel& panel);

} // namespace stagora
