// Test helpers of every area: a fresh folder for one test (removed with its contents afterwards),
// an environment variable set for the length of a scope, and the current folder changed likewise.
#pragma once

#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

class YTestFolder
{
public:
    // A folder named prefix-XXXXXX inside parent (the system's temporary folder unless given);
    // throws when none can be made.
    explicit YTestFolder(const std::string& prefix = "yk-files", const std::string& parent = "")
    {
        std::string pattern =
            (parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent)).string() + "/" +
            prefix + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Could not create a temporary folder.");
        Root = pattern;
    }
    ~YTestFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(Root, ignored);
    }
    YTestFolder(const YTestFolder&) = delete;
    YTestFolder& operator=(const YTestFolder&) = delete;

    const std::string& GetPath() const { return Root; }
    std::string Native(const std::string& relative) const { return Root + "/" + relative; }
    YString Path(const std::string& relative = "") const
    {
        YString path;
        path.SetUTF8((relative.empty() ? Root : Native(relative)).c_str());
        return path;
    }

    void WriteFile(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(Native(relative)).parent_path());
        std::ofstream(Native(relative), std::ios::binary) << content;
    }
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream file(Native(relative), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Native(relative)); }
    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(Native(relative)));
    }

private:
    std::string Root;
};

// The permission bits of a path; a path that cannot be examined fails the test.
inline mode_t ModeOf(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class YScopedEnvironment
{
public:
    YScopedEnvironment(const char* name, const std::string& value) : Name(name)
    {
        if (const char* old = std::getenv(name))
            Previous = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~YScopedEnvironment()
    {
        if (Previous)
            ::setenv(Name.c_str(), Previous->c_str(), 1);
        else
            ::unsetenv(Name.c_str());
    }
    YScopedEnvironment(const YScopedEnvironment&) = delete;
    YScopedEnvironment& operator=(const YScopedEnvironment&) = delete;

private:
    std::string Name;
    std::optional<std::string> Previous;
};

// Changes the current folder for the length of a scope.
class YScopedCurrentFolder
{
public:
    explicit YScopedCurrentFolder(const std::string& folder) : Previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~YScopedCurrentFolder() { std::filesystem::current_path(Previous); }
    YScopedCurrentFolder(const YScopedCurrentFolder&) = delete;
    YScopedCurrentFolder& operator=(const YScopedCurrentFolder&) = delete;

private:
    std::filesystem::path Previous;
};
