#pragma once
// A path shortened to the width of the widget that shows it: folders before
// the last one give way to "...", from the right.

#include <string>

class QWidget;

namespace stagora::vis {

// The path measured with the widget's font against its contents width. Key
// paths ("\") are shown in lower case, file paths keep their case. Without a
// widget the application's main window measures; without any, the path is
// given back unchanged.
std::string AbbreviatePath(const QWidget* widget, const std::string& path, char separator);
// Sets the widget's "text" to the abbreviated path.
void ShowAbbreviated(const std::string& path, QWidget* widget, char separator);

} // namespace stagora::vis
