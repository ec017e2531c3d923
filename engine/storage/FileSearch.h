#pragma once
// Finds content by bare file name in ordered folders under an asset root, and keeps the writable
// folder. A name that could leave the root (a separator, "..", an absolute path) finds nothing.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileSearch {
public:
    void setAssetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& assetRoot() const { return root_; }
    void addSearchFolder(const std::string& folder) { folders_.push_back(folder); }
    const std::vector<std::string>& searchFolders() const { return folders_; }
    void clearSearchFolders() { folders_.clear(); }

    // Full path of the first folder's file of that name; empty when none has it or the name is refused.
    std::filesystem::path fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }
    // Reads the whole file found for name; false when there is none.
    bool read(const std::string& name, std::string& bytes) const;
    static bool isBareName(const std::string& name);

    void setWritableFolder(std::filesystem::path dir) { writable_ = std::move(dir); }
    // Made on first use.
    std::filesystem::path writableFolder() const;

    // Names that were asked for and not found (or found damaged), for the state dump and the tests.
    void reportMissing(const std::string& name) { missing_.insert(name); }
    const std::set<std::string>& missing() const { return missing_; }
    // Every name that was looked up, found or not, for the content-fault tests.
    const std::set<std::string>& lookedUp() const { return lookedUp_; }

private:
    std::filesystem::path root_;
    std::vector<std::string> folders_;
    std::filesystem::path writable_;
    std::set<std::string> missing_;
    mutable std::set<std::string> lookedUp_;
};

}  // namespace engine
