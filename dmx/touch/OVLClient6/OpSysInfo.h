#pragma once
// The operating system's version data for the about box: a version record
// as the system reports it, and COpSysInfo, which reads it out.

#include <array>
#include <cstdint>
#include <string>

namespace stagora {

struct OsVersionRecord {
    std::uint32_t MajorVersion = 0;
    std::uint32_t MinorVersion = 0;
    std::uint32_t BuildNumber = 0;
    std::uint32_t PlatformId = 0;
    // The service-pack text: 128 characters, cut at the first NUL.
    std::array<char, 128> CSDVersion{};
    // The kernel's own name, shown for a platform that is none of the
    // Windows families.
    std::string SystemName;
};

inline constexpr std::uint32_t kPlatformWin9x = 1;
inline constexpr std::uint32_t kPlatformWinNT = 2;

// Where the record comes from: the running system in the program, a
// fixed record in tests.
class VersionSource {
public:
    virtual ~VersionSource() = default;
    virtual OsVersionRecord read() const = 0;
};

// The running kernel (uname): release "6.1.0-13" gives 6, 1 and build 0;
// the version text stands in the service-pack place.
class SystemVersionSource final : public VersionSource {
public:
    OsVersionRecord read() const override;
};

class COpSysInfo {
public:
    explicit COpSysInfo(const VersionSource& source) : r_(source.read()) {}
    explicit COpSysInfo(OsVersionRecord record) : r_(std::move(record)) {}

    std::uint32_t MajorVersion() const { return r_.MajorVersion; }
    std::uint32_t MinorVersion() const { return r_.MinorVersion; }
    // The low 16 bits, read as a signed number.
    std::int16_t BuildNumber() const { return std::int16_t(std::uint16_t(r_.BuildNumber & 0xFFFF)); }
    std::uint32_t PlatformID() const { return r_.PlatformId; }
    bool IsWinNT() const { return r_.PlatformId == kPlatformWinNT; }
    bool IsWin95() const { return r_.PlatformId == kPlatformWin9x && r_.MinorVersion < 10; }
    bool IsWin98() const { return r_.PlatformId == kPlatformWin9x && r_.MinorVersion >= 10; }
    std::string Platform() const;
    std::string Version() const;
    std::string CSDVersion() const;

private:
    OsVersionRecord r_;
};

// The about box's texts (lines end with CR LF; Label2's two lines are
// parted by a single CR).
struct AboutTexts {
    std::string Label1;
    std::string Text1;
    std::string Label2;
};

inline constexpr int kServerSoftwareVersion = 913; // the version times 100

AboutTexts AboutBoxTexts(const COpSysInfo& info, const std::string& caption);

} // namespace stagora
