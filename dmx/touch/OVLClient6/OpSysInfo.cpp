/*
 * Reads the running system's version through uname and lays it out as the texts of an about box.
 * SystemVersionSource fills a record, COpSysInfo derives the platform name and version line from
 * it, and AboutBoxTexts sets labels and values side by side as two blocks of matching lines.
 */
#include "dmx/touch/OVLClient6/OpSysInfo.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/PanelModel.h"

#include <cstdlib>
#include <cstring>

#include <sys/utsname.h>

namespace stagora {

OsVersionRecord SystemVersionSource::read() const
{
    OsVersionRecord r;
    utsname u{};
    // A failed call hands back the empty record: zeros and no name, which Platform() shows as
    // "Windows NT".
    if (::uname(&u) != 0)
        return r;
    r.SystemName = u.sysname;
    // "6.1.0-13-amd64": major, minor, and the third number as the build.
    const char* p = u.release;
    std::uint32_t* parts[] = {&r.MajorVersion, &r.MinorVersion, &r.BuildNumber};
    // A part that is missing keeps its 0. For "6.1-rc" the loop ends at the dash after 1, leaving
    // the build at 0.
    for (std::uint32_t* part : parts) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(p, &end, 10);
        if (end == p)
            break;
        *part = std::uint32_t(v);
        if (*end != '.')
            break;
        p = end + 1;
    }
    // At most 127 characters are copied; the last stays NUL from the array's zero start.
    std::strncpy(r.CSDVersion.data(), u.version, r.CSDVersion.size() - 1);
    return r;
}

std::string COpSysInfo::Platform() const
{
    if (IsWin95())
        return "Windows 95";
    if (IsWin98())
        return "Windows 98";
    if (IsWinNT() || r_.SystemName.empty())
        return "Windows NT";
    return r_.SystemName;
}

std::string COpSysInfo::Version() const
{
    // The build is signed 16 bit here, so 40000 prints as -25536.
    return Platform() + " v" + std::to_string(MajorVersion()) + "." + std::to_string(MinorVersion()) + ", Build " +
           std::to_string(BuildNumber());
}

std::string COpSysInfo::CSDVersion() const
{
    const char* text = r_.CSDVersion.data();
    // The length is bounded because a record passed in directly may fill all 128 characters
    // without a NUL.
    const std::size_t n = ::strnlen(text, r_.CSDVersion.size());
    return TrimBlanks(std::string_view(text, n));
}

AboutTexts AboutBoxTexts(const COpSysInfo& info, const std::string& caption)
{
    AboutTexts t;
    // Both lists have nine entries, blanks included; change them together or values slip against
    // their labels.
    for (const char* label :
         {"Major Version:", "Minor Version:", "Build Number:", "Platform ID:", "CSDVersion:", "", "Platform:", "Version:", ""})
        t.Label1 += std::string(label) + "\r\n";
    for (const std::string& value :
         {std::to_string(info.MajorVersion()), std::to_string(info.MinorVersion()), std::to_string(info.BuildNumber()),
          std::to_string(info.PlatformID()), info.CSDVersion(), std::string(), info.Platform(), info.Version(),
          std::string()})
        t.Text1 += value + "\r\n";
    t.Label2 = caption + "\rSoftware Version: " + NumText(kServerSoftwareVersion);
    return t;
}

} // namespace stagora
