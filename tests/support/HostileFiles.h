#pragma once
// What may lie under a fixed file name besides a file, for the tests that show
// the program answers every one of them at once: a FIFO nobody writes, a folder,
// links to the endless devices, and a huge file that takes no disk.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

enum class Hostile { Fifo, Folder, ZeroDevice, RandomDevice, Socket };

struct HostileCase {
    const char* Name;
    Hostile Kind;
    const char* Reason;  // what the program says of it
};

// Every kind, with the reason the program gives when it is asked to read one.
inline const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"a FIFO nobody writes", Hostile::Fifo, "не является обычным файлом"},
        {"a folder", Hostile::Folder, "это каталог"},
        {"a link to /dev/zero", Hostile::ZeroDevice, "не является обычным файлом"},
        {"a link to /dev/urandom", Hostile::RandomDevice, "не является обычным файлом"},
        {"a socket", Hostile::Socket, "не является обычным файлом"},
    };
    return cases;
}

// Puts the thing under `path`, which must not exist yet.
inline void MakeHostile(const std::filesystem::path& path, Hostile kind) {
    switch (kind) {
        case Hostile::Fifo:
            if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
            return;
        case Hostile::Folder:
            std::filesystem::create_directory(path);
            return;
        case Hostile::ZeroDevice:
            std::filesystem::create_symlink("/dev/zero", path);
            return;
        case Hostile::RandomDevice:
            std::filesystem::create_symlink("/dev/urandom", path);
            return;
        case Hostile::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = path.string();
            if (s < 0 || name.size() >= sizeof address.sun_path) throw std::runtime_error("socket " + name);
            std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
            const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::close(s);
            if (bound != 0) throw std::runtime_error("bind " + name);
            return;
        }
    }
}

// A file of `bytes` bytes that takes no room on the disk: what a huge file costs a
// reader without costing the test.
inline void MakeSparseFile(const std::filesystem::path& path, std::uintmax_t bytes) {
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file) std::fclose(file);
    }
    std::filesystem::resize_file(path, bytes);
}

// Ends the whole test program, saying so, when the scope it guards has not ended
// after `limit`: a call that blocks (in open() on a FIFO, say) cannot be
// interrupted from inside, and must not hang the test run.
class BlockWatchdog {
public:
    explicit BlockWatchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(10))
        : thread_([this, what, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "BLOCKED: %s did not return within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          }) {}
    ~BlockWatchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    BlockWatchdog(const BlockWatchdog&) = delete;
    BlockWatchdog& operator=(const BlockWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace testsupport
