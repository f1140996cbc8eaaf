#pragma once
// The one object through which the visualiser reaches its settings in the
// registry: key paths from company, product, version and application, typed
// values, lists, deletion of values and key trees, and the operations on the
// system's own keys (program folders, application paths, run-once entries,
// file-type association). Every operation that opens or creates a key leaves
// it in openKey for the caller to close (CloseKey).

#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stagora {
class Prompts;
}

namespace stagora::vis {

// The registry file of this user: $STAGORA_WINDIR/registry.reg.
registry::Registry& UserRegistry();

// The strings of a document template, in the order of their indices
// (window title, document name, new-file name, filter name, filter
// extension, registry type identifier, registry type name).
using DocumentStrings = std::vector<std::string>;
// The visualiser's one template: the scene.
const DocumentStrings& SceneDocumentStrings();

class CRegistrySettings {
public:
    explicit CRegistrySettings(registry::Registry& store = UserRegistry());

    std::string company = "Company";
    std::string product = "Product";
    std::string application = "Application";
    std::string baseKey;
    std::string keyPath;
    registry::Key openKey;
    std::uint32_t disposition = 0;
    std::uint32_t valueType = 0;
    long lastError = 0;
    // Major in bits 8-11, minor in 4-7, revision in 0-3.
    std::uint16_t version = 0x0100;

    // Shows ShortName's reports; none shows nothing.
    void SetPrompts(Prompts* prompts) { prompts_ = prompts; }

    void SetNames(const std::string& application, std::uint32_t version, const std::string& product,
                  const std::string& company);
    std::string VersionText() const;
    std::string ApplicationKey() const;
    std::string ProductKey() const;
    void UseApplicationKey();
    void UseProductKey();
    void SetBaseKey(const std::string& path) { baseKey = path; }
    void MakeKeyPath(const std::string& subkey);

    bool CreateUserKey(const std::string& subkey, const std::string& keyClass = {});
    bool CreateMachineKey(const std::string& subkey, const std::string& keyClass = {});
    bool CreateClassKey(const std::string& subkey, const std::string& keyClass = {});
    bool OpenUserKey(const std::string& subkey);
    bool OpenMachineKey(const std::string& subkey);
    bool OpenClassKey(const std::string& subkey);
    void CloseKey();

    // The value's size in bytes, or -1; records valueType.
    int GetValueSize(const std::string& name);
    int ReadValue(const std::string& name, std::string& buffer);
    // A value of exactly 4 bytes, else the default.
    std::int32_t ReadInt(const std::string& name, std::int32_t def);
    std::string ReadString(const std::string& name, const std::string& def, int* found = nullptr);
    double ReadDouble(const std::string& name, double def);
    // count: wanted on entry, read on return; result 1 when all were read.
    int ReadFloatList(const std::string& name, int& count, float* values);
    int ReadDoubleList(const std::string& name, int& count, double* values);
    int ReadStringList(const std::string& name, std::vector<std::string>& list);

    bool WriteValue(const std::string& name, const std::string& data, std::uint32_t type);
    bool WriteInt(const std::string& name, std::int32_t value);
    bool WriteString(const std::string& name, const std::string& text);
    bool WriteDouble(const std::string& name, double value);
    bool WriteFloatList(const std::string& name, int count, const float* values);
    bool WriteDoubleList(const std::string& name, int count, const double* values);
    // 1 when the value existed (and nothing was written).
    int WriteStringIfAbsent(const std::string& name, const std::string& text);
    bool WriteStringList(const std::string& name, const std::vector<std::string>& list);
    int AddToStringList(const std::string& name, const std::string& text, bool caseSensitive);
    int RemoveFromStringList(const std::string& name, const std::string& text, bool caseSensitive);
    bool DeleteValue(const std::string& name);

    int DeleteUserEntry(const std::string& subkey, const std::string& valueName);
    int DeleteMachineEntry(const std::string& subkey, const std::string& valueName);
    int DeleteKeyTree(const registry::Key& root, const std::string& path);

    std::string GetProgramFilesFolder(const std::string& sub);
    std::string GetCommonFilesFolder(const std::string& sub);
    std::string GetInstallPath(const std::string& productKey, const std::string& appName = "Application",
                               int* found = nullptr);
    bool SetInstallPath(const std::string& productKey, const std::string& path);
    int RegisterAppPath(const std::string& folder, const std::string& exeName, const std::string& extraPath);
    int SetUserRunOnce(const std::string& valueName, const std::string& program, const std::string& argument);
    int SetMachineRunOnce(const std::string& valueName, const std::string& program, const std::string& argument);
    bool SetClassValue(const std::string& subkey, const std::string& text);
    bool SetClassSubkeyValue(const std::string& classKey, const std::string& subkey, const std::string& text);
    // Associates each template's type with this program, at every start; an
    // extension that already has an association keeps it.
    void RegisterFileTypes(const std::vector<DocumentStrings>& templates, int iconIndex,
                           const std::string& iconModule, const std::string& programPath = {});

private:
    bool Create(registry::Root root, const std::string& subkey);
    bool Open(registry::Root root, const std::string& subkey);
    int DeleteEntry(registry::Root root, const std::string& subkey, const std::string& valueName);
    std::string SystemFolder(const char* valueName, const std::string& sub);
    int SetRunOnce(registry::Root root, const std::string& valueName, const std::string& program,
                   const std::string& argument);
    bool WriteText(const std::string& name, const std::string& text, std::uint32_t type);

    registry::Registry& store_;
    Prompts* prompts_ = nullptr;
};

// The program's single registry object.
CRegistrySettings& RegistrySettings();

} // namespace stagora::vis
