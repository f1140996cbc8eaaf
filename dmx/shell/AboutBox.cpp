/*
 * Builds the caption and the CR-separated text of the about box from the show memory, the brand
 * names and the Windows folder handed in. BuildAboutContent appends the lines in display order and
 * leaves hexadecimal numbers, folder names and the card address to the helpers above it. It
 * changes none of its inputs, so the text is a snapshot of the moment of the call.
 */
#include "dmx/shell/AboutBox.h"

#include "dmx/engine/ShowMemory.h"

#include <cstdio>

namespace stagora {

namespace {

std::string Hex(long value)
{
    char buf[24];
    // %lX takes an unsigned long, so a negative value would print as its two's complement digits,
    // without a minus sign.
    std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(value));
    return buf;
}

// A folder as the system names it: without its closing separator.
std::string WithoutClosingSeparator(std::string folder)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// The appended 00 multiplies by 256: with both choices 0, a PortChoice of 11 gives 11 - 8 = 3 and
// reads 300. A combination no branch matches gives an empty string, and the caller then leaves the
// line out.
std::string CardAddress(const ShowMemory& m)
{
    if (m.CardLinkChoice == 0) {
        if (m.DualLinkCard == 0)
            return "Single Link Card at Address:  " + Hex(m.PortChoice - 8) + "00";
        if (m.DualLinkCard == 1 || m.DualLinkCard == 3) {
            std::string text = "1st Card at Address:  " + Hex(m.CardPort1 * 256);
            if (m.DualLinkCard == 3)
                text += "\r2nd Card at Address:  " + Hex(m.CardPort2 * 256);
            return text;
        }
        return {};
    }
    if (m.DualLinkCard != 0)
        return {};
    if (m.CardLinkChoice == 1)
        return "Link 1 of a Double Link Card at Address:  " + Hex(m.PortChoice) + "00";
    if (m.CardLinkChoice == 2)
        return "Link 2 of a Double Link Card at Address:  " + Hex(m.PortChoice - 8) + "00";
    return {};
}

} // namespace

AboutContent BuildAboutContent(const ShowMemory& m, const BrandNames& brand, const std::string& windowsFolder)
{
    AboutContent about;
    about.caption = "About " + brand.BrandTitle;
    const std::string version = std::to_string(m.SoftwareVersion);
    // The last two digits become the decimals: 512 reads 5.12, while a number under three digits
    // stays whole.
    const std::string shown = version.size() >= 3 ? version.substr(0, 1) + "." + version.substr(version.size() - 2)
                                                  : version;
    std::string& t = about.text;
    t = "\rYou are running " + brand.BrandTitle + " Ver. " + shown + "\r Dynamic Link " + m.LibraryVersion + "\r";
    t += "Hardware: " + m.InterfaceDescription;
    about.firmLineVisible = brand.BrandType == 0;
    if (m.InterfaceType == 4 || m.InterfaceType == 5) {
        const std::string address = CardAddress(m);
        if (!address.empty())
            t += "\r" + address;
    }
    // No interface is type 0 here.
    if (m.InterfaceType != 0 && m.InterfaceIdent[2] != 0)
        t += "\rHardware Serial Number: " + Hex(m.InterfaceIdent[2]);
    t += "\rCurrent File: " + m.ShowFileName + "\r";
    t += "Application Directory: " + WithoutClosingSeparator(m.AppFolder) + "\r";
    t += "Windows Directory: " + WithoutClosingSeparator(windowsFolder) + "\r";
    t += brand.BrandProductName + " has been started at: " + m.StartTime + "\r";
    return about;
}

} // namespace stagora
