/*
 * Creates a uniquely named directory on construction, reads and writes whole files in it by name,
 * and deletes the tree on destruction.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace stagora::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "stagora-test-XXXXXX").string();
        // mkdtemp fills in the X's inside templ itself, so templ then holds the real name; path_
        // is empty on failure.
        path_ = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TempFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would remove the folder still in use here.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Folder path with the trailing "/" the program folder carries.
    std::string folder() const { return path_ + "/"; }

    void write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes with this statement, so a read straight after sees the
        // bytes.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

} // namespace stagora::test
