#pragma once
// Where a command finds the files it reads and writes by their fixed names: a folder
// on disk, or memory, for tests and fuzzers that run a whole command without files.

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/FileAccess.h"
#include "core/FileReplacement.h"
#include "textdata/ByteSource.h"

class Workspace {
public:
    virtual ~Workspace() = default;
    // The bytes of the named file; a source that fails from the start when there is
    // no such file or it cannot be read.
    virtual std::unique_ptr<ByteSource> OpenInput(std::string_view name) = 0;
    // The named file, created or emptied at once; a sink that fails from the start
    // when it cannot be.
    virtual std::unique_ptr<ByteSink> CreateOutput(std::string_view name) = 0;
    // Replaces the named files whole, all of them or none (ReplaceFiles for a folder):
    // the way every calculator of the suite writes its results. Throws
    // EFCreateError naming the file that could not be written.
    virtual void ReplaceFiles(std::span<const FileContent> files) = 0;
};

// The files of a folder; the working directory for an empty path.
class FolderWorkspace : public Workspace {
public:
    explicit FolderWorkspace(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
    std::unique_ptr<ByteSource> OpenInput(std::string_view name) override {
        return std::make_unique<FileSource>(folder_ / name);
    }
    std::unique_ptr<ByteSink> CreateOutput(std::string_view name) override {
        return std::make_unique<FileSink>(folder_ / name);
    }
    void ReplaceFiles(std::span<const FileContent> files) override { ::ReplaceFiles(folder_, files); }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Files held in memory by name, for tests and fuzzers that run a whole command
// without touching the disk. Reading a name that is not there fails as a missing
// file does; writing one replaces it.
class MemoryWorkspace : public Workspace {
public:
    std::map<std::string, std::string, std::less<>> Files;

    std::unique_ptr<ByteSource> OpenInput(std::string_view name) override {
        const auto found = Files.find(name);
        if (found == Files.end()) return std::make_unique<FailedSource>(FileErrorReason(ENOENT));
        return BytesSource(found->second);
    }
    std::unique_ptr<ByteSink> CreateOutput(std::string_view name) override {
        std::string& bytes = Files[std::string(name)];
        bytes.clear();
        return std::make_unique<MemorySink>(bytes);
    }
    void ReplaceFiles(std::span<const FileContent> files) override {
        for (const FileContent& file : files) Files[file.Name] = file.Bytes;
    }
};
