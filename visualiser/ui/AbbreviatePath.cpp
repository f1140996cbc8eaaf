/*
 * Shortens a path until its text fits the width of a widget, measured in that widget's font.
 * AbbreviatePath drops folders from the right, keeping the last part, and ShowAbbreviated puts the
 * result on the widget. Both turn the text into a QString through ForDisplay, so what is measured
 * is what is shown.
 */
#include "visualiser/ui/AbbreviatePath.h"

#include "dmx/engine/Encoding.h"
#include "platform/registry/RegistryTree.h"
#include "visualiser/PathText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QWidget>


namespace stagora::vis {

namespace {
const QWidget* MainWindow()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<const QMainWindow*>(w))
            return w;
    return nullptr;
}

QString ForDisplay(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
} // namespace

std::string AbbreviatePath(const QWidget* widget, const std::string& path, char separator)
{
    if (!widget)
        widget = MainWindow();
    if (!widget)
        return path;
    // Key paths ignore case and show it lower; file paths here keep theirs.
    const std::string shown = NormalisePath(separator == kKeySeparator ? registry::LowerAscii(path) : path, separator);
    const QFontMetrics metrics(widget->font());
    const int room = widget->contentsRect().width();
    const auto fits = [&](const std::string& text) { return metrics.horizontalAdvance(ForDisplay(text)) <= room; };

    const std::size_t last = shown.rfind(separator);
    // A separator only at the very start leaves no folder to drop.
    if (fits(shown) || last == std::string::npos || last == 0)
        return shown;
    const std::string tail = std::string(1, separator) + "..." + shown.substr(last);
    std::string candidate = shown;
    // With / as separator, /data/shows/rig.dmx is tried as /data/.../rig.dmx, then as
    // /.../rig.dmx. If even the shortest form is too wide, it is returned all the same. The test
    // on cut keeps cut - 1 from wrapping round at zero.
    for (std::size_t cut = last; cut > 0;) {
        const std::size_t previous = shown.rfind(separator, cut - 1);
        if (previous == std::string::npos)
            break;
        candidate = shown.substr(0, previous) + tail;
        if (fits(candidate))
            break;
        cut = previous;
    }
    return candidate;
}

void ShowAbbreviated(const std::string& path, QWidget* widget, char separator)
{
    // Set as a property, so any widget class with a text property will do.
    if (widget)
        widget->setProperty("text", ForDisplay(AbbreviatePath(widget, path, separator)));
}

} // namespace stagora::vis
