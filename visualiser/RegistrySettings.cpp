/*
 * Builds key paths from a base key and a subkey, and reads, writes and deletes typed values and
 * lists in a registry store. Opening or creating a key fills the one shared openKey, and the value
 * methods work on that key until CloseKey. ReadValue and WriteValue carry the typed forms, which
 * turn numbers and lists into bytes or text. Methods that move baseKey to the system's own keys
 * finish with UseApplicationKey, and they take over openKey on the way. lastError keeps the status
 * of the latest store call that recorded one.
 */
#include "visualiser/RegistrySettings.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "visualiser/DecimalText.h"
#include "visualiser/PathText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace stagora::vis {

using registry::Key;
using registry::Root;

namespace {
constexpr const char* kWindowsCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

std::string LowerAscii(std::string text) { return registry::LowerAscii(text); }

bool SameText(const std::string& a, const std::string& b, bool caseSensitive)
{
    return caseSensitive ? a == b : LowerAscii(a) == LowerAscii(b);
}

// Lists of texts: each element, "#" and a zero byte; two zero bytes after the last.
std::string EncodeStringList(const std::vector<std::string>& list)
{
    // The "#" lets an empty element survive: "ab" and "" become ab# zero # zero and then two
    // zeros. DecodeStringList reads back "ab" and "", and stops at the first piece that has no "#"
    // at all.
    std::string data;
    for (const std::string& element : list)
        data += element + '#' + '\0';
    return data + '\0' + '\0';
}

std::vector<std::string> DecodeStringList(const std::string& data)
{
    std::vector<std::string> list;
    std::size_t at = 0;
    // Stops at the value's end even when the closing zeros are missing.
    while (at < data.size()) {
        std::size_t end = data.find('\0', at);
        if (end == std::string::npos)
            end = data.size();
        if (end == at)
            break; // the first empty piece ends the list
        list.push_back(data.substr(at, end - at - 1)); // without its "#"
        at = end + 1;
    }
    return list;
}

// Reads up to count numbers from comma-separated text. "1, 2" with count 4 fills two values, sets
// count to 2 and returns 0; the other values stay as they were. With count 1 the same text gives 1
// and success, and the rest is ignored. takeEmptyRest decides whether an empty piece after the
// last comma, or a missing value, still counts as a number.
template <class T>
int ReadNumberList(CRegistrySettings& reg, const std::string& name, int& count, T* values, bool takeEmptyRest)
{
    if (count < 1 || !values)
        return 0;
    const int wanted = count;
    std::string rest = reg.ReadString(name, "");
    int read = 0;
    for (std::size_t comma; read < wanted && (comma = rest.find(',')) != std::string::npos;) {
        values[read++] = T(LeadingDecimal(std::string_view(rest).substr(0, comma)));
        rest.erase(0, comma + 1);
    }
    if (read < wanted && (takeEmptyRest || !rest.empty()))
        values[read++] = T(LeadingDecimal(rest));
    count = read;
    return read == wanted;
}

// "%g" keeps six significant digits, so 0.12345678 is stored as 0.123457. A count of 0 gives an
// empty text.
template <class T>
std::string NumberListText(int count, const T* values)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + FormatNumber("%g", double(values[i]));
    return text;
}

// Linux keeps a link to the running executable here; when it cannot be read the result is empty.
std::string ProgramPath()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}
} // namespace

registry::Registry& UserRegistry()
{
    // Made on the first call, so a later change of the environment does not move the file. No
    // separator is added here: the folder text has to end with one.
    static registry::Registry store(WindowsFolderFromEnvironment() + "registry.reg");
    return store;
}

const DocumentStrings& SceneDocumentStrings()
{
    // The order matters: RegisterFileTypes takes the extension from index 4, the type identifier
    // from 5 and the type name from 6.
    static const DocumentStrings strings = {"RurAruv",      "Scene", "Scene", "Scenefiles (*.osf)", ".osf",
                                            "dezizuduzive", "RurAruv Scene File"};
    return strings;
}

CRegistrySettings& RegistrySettings()
{
    // The constructor's default argument calls UserRegistry first, so the store is complete before
    // this object and is destroyed after it.
    static CRegistrySettings settings;
    return settings;
}

CRegistrySettings::CRegistrySettings(registry::Registry& store) : store_(store) { UseApplicationKey(); }

// Empty names, and a version whose low 16 bits are 0, leave the present setting alone. The key
// path is rebuilt at the end, which also replaces a base chosen with SetBaseKey.
void CRegistrySettings::SetNames(const std::string& app, std::uint32_t ver, const std::string& prod,
                                 const std::string& comp)
{
    if (!app.empty())
        application = app;
    if (ver & 0xFFFF)
        version = std::uint16_t(ver & 0xFFFF);
    if (!prod.empty())
        product = prod;
    if (!comp.empty())
        company = comp;
    UseApplicationKey();
}

// 0x0123 gives "1.2". The revision is left out, so 0x0121 and 0x0123 share the same keys and
// settings survive a change of revision.
std::string CRegistrySettings::VersionText() const
{
    return std::to_string((version >> 8) & 0xF) + "." + std::to_string((version >> 4) & 0xF);
}

// With the default names and version this is SoftWare\Company\Product\1.0, and ApplicationKey adds
// \Application.
std::string CRegistrySettings::ProductKey() const
{
    return "SoftWare\\" + company + "\\" + product + "\\" + VersionText();
}

std::string CRegistrySettings::ApplicationKey() const { return ProductKey() + "\\" + application; }
// baseKey is a copy: assigning company, product, version or application directly has no effect on
// key paths until this or UseProductKey is called.
void CRegistrySettings::UseApplicationKey() { baseKey = ApplicationKey(); }
void CRegistrySettings::UseProductKey() { baseKey = ProductKey(); }

// An empty subkey means the base key itself.
void CRegistrySettings::MakeKeyPath(const std::string& subkey)
{
    keyPath = subkey.empty() ? baseKey : baseKey + "\\" + subkey;
    keyPath = NormalisePath(keyPath, kKeySeparator);
}

bool CRegistrySettings::Create(Root root, const std::string& subkey)
{
    MakeKeyPath(subkey);
    lastError = store_.CreateKey(Key::RootKey(root), keyPath, openKey, &disposition);
    return lastError == registry::kSuccess;
}

// Unlike Create, this does not touch disposition, which still tells of the last creation.
bool CRegistrySettings::Open(Root root, const std::string& subkey)
{
    MakeKeyPath(subkey);
    lastError = store_.OpenKey(Key::RootKey(root), keyPath, openKey);
    return lastError == registry::kSuccess;
}

// The key's class text has no place in the file; it is accepted and dropped.
bool CRegistrySettings::CreateUserKey(const std::string& subkey, const std::string&)
{
    return Create(Root::CurrentUser, subkey);
}
bool CRegistrySettings::CreateMachineKey(const std::string& subkey, const std::string&)
{
    return Create(Root::LocalMachine, subkey);
}
bool CRegistrySettings::CreateClassKey(const std::string& subkey, const std::string&)
{
    return Create(Root::ClassesRoot, subkey);
}
bool CRegistrySettings::OpenUserKey(const std::string& subkey) { return Open(Root::CurrentUser, subkey); }
bool CRegistrySettings::OpenMachineKey(const std::string& subkey) { return Open(Root::LocalMachine, subkey); }
bool CRegistrySettings::OpenClassKey(const std::string& subkey) { return Open(Root::ClassesRoot, subkey); }

// Overwrites lastError, so a caller that wants the status of its last read or write must look
// before closing.
void CRegistrySettings::CloseKey() { lastError = store_.CloseKey(openKey); }

// Fetches the whole value just to measure it. Texts written by WriteText count their closing zero,
// so "abc" has size 4; an existing value without data has size 0, not -1.
int CRegistrySettings::GetValueSize(const std::string& name)
{
    std::string data;
    return ReadValue(name, data);
}

// The stored type is recorded in valueType but not compared with what the caller expects; the
// typed readers go by the data alone.
int CRegistrySettings::ReadValue(const std::string& name, std::string& buffer)
{
    lastError = store_.QueryValue(openKey, name, &valueType, &buffer);
    return lastError == registry::kSuccess ? int(buffer.size()) : -1;
}

std::int32_t CRegistrySettings::ReadInt(const std::string& name, std::int32_t def)
{
    std::string data;
    if (ReadValue(name, data) != 4)
        return def;
    std::uint32_t value = 0;
    // The lowest byte is stored first, so the loop starts at the highest: 2C 01 00 00 gives 300.
    // Without the cast to unsigned char, a byte of 80 or more could be negative and spoil the bits
    // above it.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(data[std::size_t(i)]);
    return std::int32_t(value);
}

std::string CRegistrySettings::ReadString(const std::string& name, const std::string& def, int* found)
{
    std::string data;
    const bool ok = ReadValue(name, data) >= 0;
    if (found)
        *found = ok;
    // Cuts at the first zero byte, or takes everything when there is none. found tells a stored
    // empty text from the default.
    return ok ? data.substr(0, data.find('\0')) : def;
}

double CRegistrySettings::ReadDouble(const std::string& name, double def)
{
    // The default travels through the same "%g" text as stored numbers, so 3.14159265 comes back
    // as 3.14159.
    return LeadingDecimal(ReadString(name, FormatNumber("%g", def)));
}

int CRegistrySettings::ReadFloatList(const std::string& name, int& count, float* values)
{
    // An empty last piece counts here: "1," read with count 2 gives two numbers, and a missing
    // value gives one. ReadDoubleList gives one and none.
    return ReadNumberList(*this, name, count, values, true);
}

int CRegistrySettings::ReadDoubleList(const std::string& name, int& count, double* values)
{
    return ReadNumberList(*this, name, count, values, false);
}

int CRegistrySettings::ReadStringList(const std::string& name, std::vector<std::string>& list)
{
    list.clear();
    std::string data;
    // A missing value returns 0 and a stored empty list returns 1; the list is empty in both
    // cases.
    if (ReadValue(name, data) < 0)
        return 0;
    list = DecodeStringList(data);
    return 1;
}

bool CRegistrySettings::WriteValue(const std::string& name, const std::string& data, std::uint32_t type)
{
    lastError = store_.SetValue(openKey, name, type, data);
    return lastError == registry::kSuccess;
}

bool CRegistrySettings::WriteInt(const std::string& name, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    // Fixed byte order, whatever the machine's own, to match ReadInt: 300 becomes 2C 01 00 00.
    // Going through the unsigned type keeps the shifts well defined for negative numbers, and -1
    // becomes four FF bytes.
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return WriteValue(name, std::string(bytes, 4), registry::kDword);
}

bool CRegistrySettings::WriteText(const std::string& name, const std::string& text, std::uint32_t type)
{
    // Adding the character appends a real zero byte that is part of the stored size; ReadString
    // cuts it off again.
    return WriteValue(name, text + '\0', type);
}

bool CRegistrySettings::WriteString(const std::string& name, const std::string& text)
{
    return WriteText(name, text, registry::kString);
}

bool CRegistrySettings::WriteDouble(const std::string& name, double value)
{
    return WriteString(name, FormatNumber("%g", value));
}

bool CRegistrySettings::WriteFloatList(const std::string& name, int count, const float* values)
{
    return values && WriteString(name, NumberListText(count, values));
}

bool CRegistrySettings::WriteDoubleList(const std::string& name, int count, const double* values)
{
    return values && WriteString(name, NumberListText(count, values));
}

int CRegistrySettings::WriteStringIfAbsent(const std::string& name, const std::string& text)
{
    if (GetValueSize(name) >= 0)
        return 1;
    // The 0 below says only that the value was not there. Whether the write worked is in
    // lastError.
    WriteString(name, text);
    return 0;
}

bool CRegistrySettings::WriteStringList(const std::string& name, const std::vector<std::string>& list)
{
    return WriteValue(name, EncodeStringList(list), registry::kMultiString);
}

int CRegistrySettings::AddToStringList(const std::string& name, const std::string& text, bool caseSensitive)
{
    if (text.empty())
        return 0;
    std::vector<std::string> list;
    // The result is not needed: a missing value leaves the list empty, and the write below then
    // creates it.
    ReadStringList(name, list);
    for (const std::string& element : list)
        if (SameText(element, text, caseSensitive))
            return 1;
    // Without case sensitivity the lower-case form is stored, so "Main" is kept as "main" and a
    // later case-sensitive search for "Main" will not find it.
    list.push_back(caseSensitive ? text : LowerAscii(text));
    return WriteStringList(name, list);
}

// Removes the first match only. Taking out the last element stores an empty list and does not
// delete the value. 0 also means that nothing matched.
int CRegistrySettings::RemoveFromStringList(const std::string& name, const std::string& text, bool caseSensitive)
{
    std::vector<std::string> list;
    ReadStringList(name, list);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const std::string& element) { return SameText(element, text, caseSensitive); });
    if (it == list.end())
        return 0;
    list.erase(it);
    return WriteStringList(name, list);
}

bool CRegistrySettings::DeleteValue(const std::string& name)
{
    lastError = store_.DeleteValue(openKey, name);
    return lastError == registry::kSuccess;
}

int CRegistrySettings::DeleteEntry(Root root, const std::string& subkey, const std::string& valueName)
{
    // With an empty subkey MakeKeyPath would yield the base key itself, and an empty value name
    // would then delete that whole tree.
    if (subkey.empty())
        return 0;
    if (valueName.empty()) {
        MakeKeyPath(subkey);
        // An empty valueName selects the key with everything under it. DeleteKeyTree receives
        // keyPath by reference, so it must not call anything that rebuilds keyPath.
        return DeleteKeyTree(Key::RootKey(root), keyPath);
    }
    if (!Open(root, subkey))
        return 0;
    const bool deleted = DeleteValue(valueName);
    CloseKey();
    return deleted;
}

int CRegistrySettings::DeleteUserEntry(const std::string& subkey, const std::string& valueName)
{
    return DeleteEntry(Root::CurrentUser, subkey, valueName);
}

int CRegistrySettings::DeleteMachineEntry(const std::string& subkey, const std::string& valueName)
{
    return DeleteEntry(Root::LocalMachine, subkey, valueName);
}

// Works depth first with a local key on each level, so openKey is not touched. Subkeys are named
// relative to the key that was just opened.
int CRegistrySettings::DeleteKeyTree(const Key& root, const std::string& path)
{
    Key key;
    if ((lastError = store_.OpenKey(root, path, key)) != registry::kSuccess)
        return 0;
    bool failed = false;
    // Always the first subkey: each one found is gone before the next look.
    for (std::string name;;) {
        const long status = store_.EnumKey(key, 0, name);
        if (status == registry::kNoMoreItems)
            break;
        if (status != registry::kSuccess || !DeleteKeyTree(key, name)) {
            // Leaving the loop is essential: a subkey that could not be removed would stay at
            // index 0 and be found again without end.
            failed = true;
            break;
        }
    }
    if (store_.CloseKey(key) != registry::kSuccess)
        return 0;
    lastError = store_.DeleteKey(root, path);
    // The failed flag is needed because lastError now holds only the status of this last deletion,
    // not that of a subkey.
    return !failed && lastError == registry::kSuccess;
}

// Returns a folder from the machine's settings with sub appended. Afterwards the base is the
// application key, not whatever it was before, so a caller using another base must set it again.
std::string CRegistrySettings::SystemFolder(const char* valueName, const std::string& sub)
{
    SetBaseKey(kWindowsCurrentVersion);
    std::string folder = "\\";
    if (OpenMachineKey("")) {
        folder = ReadString(valueName, folder);
        CloseKey();
    }
    UseApplicationKey();
    if (!sub.empty()) {
        // Avoids a doubled separator: "C:\Programs" and "App" give "C:\Programs\App", while the
        // fallback "\" gives "\App".
        if (folder.empty() || folder.back() != '\\')
            folder += '\\';
        folder += sub;
    }
    return folder;
}

std::string CRegistrySettings::GetProgramFilesFolder(const std::string& sub)
{
    return SystemFolder("ProgramFilesDir", sub);
}

std::string CRegistrySettings::GetCommonFilesFolder(const std::string& sub)
{
    return SystemFolder("CommonFilesDir", sub);
}

std::string CRegistrySettings::GetInstallPath(const std::string& productKey, const std::string& appName, int* found)
{
    // Must come before SetBaseKey, because GetProgramFilesFolder moves the base itself and leaves
    // it at the application key.
    const std::string def = GetProgramFilesFolder(appName.empty() ? "Application" : appName);
    SetBaseKey("Software");
    std::string path = def;
    // Covers a key that cannot be opened; otherwise ReadString sets it, to 0 when the key has no
    // InstallPath value.
    if (found)
        *found = 0;
    if (OpenMachineKey(productKey)) {
        path = ReadString("InstallPath", def, found);
        CloseKey();
    }
    UseApplicationKey();
    return path;
}

bool CRegistrySettings::SetInstallPath(const std::string& productKey, const std::string& path)
{
    SetBaseKey("Software");
    bool written = false;
    if (CreateMachineKey(productKey)) {
        // The result is kept before CloseKey replaces lastError.
        written = WriteString("InstallPath", path);
        CloseKey();
    }
    UseApplicationKey();
    return written;
}

// Where ShortName leaves the names as they are, folder C:\App, program vis.exe and extra path
// C:\Lib give the key VIS.EXE with the unnamed value c:\app\vis.exe and Path c:\app;c:\lib.
// Windows looks up programs by name under App Paths. The result 1 means the key was made; the two
// writes are not checked.
int CRegistrySettings::RegisterAppPath(const std::string& folder, const std::string& exeName,
                                       const std::string& extraPath)
{
    const std::string shortFolder = ShortName(folder, prompts_);
    const std::string shortExtra = ShortName(extraPath, prompts_);
    std::string searchPath = shortFolder.empty() ? shortExtra : shortFolder + ";" + shortExtra;
    const std::string exe = ToUpperAscii(exeName);
    if (exe.empty())
        return 0;
    const std::string fullName = LowerAscii(shortFolder + "\\" + exe);
    searchPath = LowerAscii(searchPath);
    SetBaseKey(std::string(kWindowsCurrentVersion) + "\\App Paths");
    if (!CreateMachineKey(exe)) {
        UseApplicationKey();
        return 0;
    }
    WriteString("", fullName);
    if (!searchPath.empty())
        WriteString("Path", searchPath);
    CloseKey();
    UseApplicationKey();
    return 1;
}

int CRegistrySettings::SetRunOnce(Root root, const std::string& valueName, const std::string& program,
                                  const std::string& argument)
{
    if (valueName.empty())
        return 0;
    // Each part gets its own quotes so that a path with spaces stays one word of the command line.
    // An empty argument is left out instead of becoming an empty pair of quotes.
    std::string command = "\"" + program + "\"";
    if (!argument.empty())
        command += " \"" + argument + "\"";
    SetBaseKey(std::string(kWindowsCurrentVersion) + "\\RunOnce");
    int written = 0;
    // An existing key is used first, and creation is tried only when opening fails.
    if (Open(root, "") || Create(root, "")) {
        written = WriteString(valueName, command);
        CloseKey();
    }
    UseApplicationKey();
    return written;
}

int CRegistrySettings::SetUserRunOnce(const std::string& valueName, const std::string& program,
                                      const std::string& argument)
{
    return SetRunOnce(Root::CurrentUser, valueName, program, argument);
}

int CRegistrySettings::SetMachineRunOnce(const std::string& valueName, const std::string& program,
                                         const std::string& argument)
{
    return SetRunOnce(Root::LocalMachine, valueName, program, argument);
}

// Sets the unnamed value of a key given by its full path below the classes root. It uses its own
// key, so baseKey and openKey stay as they are, and the status of the close is dropped so that
// lastError still tells of the write.
bool CRegistrySettings::SetClassValue(const std::string& subkey, const std::string& text)
{
    Key key;
    lastError = store_.CreateKey(Key::RootKey(Root::ClassesRoot), subkey, key);
    if (lastError == registry::kSuccess) {
        lastError = store_.SetValue(key, "", registry::kString, text + '\0');
        store_.CloseKey(key);
    }
    return lastError == registry::kSuccess;
}

bool CRegistrySettings::SetClassSubkeyValue(const std::string& classKey, const std::string& subkey,
                                            const std::string& text)
{
    SetBaseKey(classKey);
    bool written = false;
    // Opening the class first makes sure it exists: a subkey is not created for a class that was
    // never registered. That key is closed before CreateClassKey reuses openKey.
    if (OpenClassKey("")) {
        CloseKey();
        if (CreateClassKey(subkey)) {
            written = WriteString("", text);
            CloseKey();
        }
    }
    UseApplicationKey();
    return written;
}

// For each template writes the type name, the icon, the DDE message and the open command under the
// type identifier, and the extension last. A failure in the name, message or command skips the
// rest of that template, so the extension is not pointed at a half-registered type.
void CRegistrySettings::RegisterFileTypes(const std::vector<DocumentStrings>& templates, int iconIndex,
                                          const std::string& iconModule, const std::string& programPath)
{
    const std::string program = ShortName(programPath.empty() ? ProgramPath() : programPath, prompts_);
    const std::string iconSource = iconModule.empty() ? program : iconModule;
    const std::string openCommand = program + " %1";
    for (const DocumentStrings& strings : templates) {
        // Gives an empty text for an index past the end, so a short template is skipped or loses
        // its extension instead of being read out of range.
        const auto text = [&](std::size_t i) { return i < strings.size() ? strings[i] : std::string(); };
        const std::string id = text(5);
        if (id.empty())
            continue;
        const std::string typeName = text(6).empty() ? id : text(6);
        if (!SetClassValue(id, typeName))
            continue;
        // A negative index leaves the icon out, and a failed icon does not stop the registration.
        if (iconIndex >= 0)
            SetClassSubkeyValue(id, "DefaultIcon", iconSource + "," + std::to_string(iconIndex));
        if (!SetClassValue(id + "\\shell\\open\\ddeexec", "[open(\"%1\")]"))
            continue;
        if (!SetClassValue(id + "\\shell\\open\\command", openCommand))
            continue;
        const std::string extension = text(4);
        if (extension.empty())
            continue;
        // An extension that is associated already keeps its association.
        Key key;
        std::string current;
        // Only a non-empty unnamed value counts as an association; an extension key that exists
        // without one is still given to this type.
        const bool associated =
            store_.OpenKey(Key::RootKey(Root::ClassesRoot), extension, key) == registry::kSuccess &&
            store_.QueryValue(key, "", nullptr, &current) == registry::kSuccess &&
            !current.substr(0, current.find('\0')).empty();
        // Runs whatever the test above found, since the key may be open although its value was
        // missing or empty.
        if (key.open)
            store_.CloseKey(key);
        if (!associated)
            SetClassValue(extension, id);
    }
}

} // namespace stagora::vis
