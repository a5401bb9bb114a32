#pragma once
// A folder on a disk that is full: a small tmpfs mounted on a folder and filled to its
// last block, so a save meets ENOSPC there as on a user's full disk (a write smaller
// than a buffer succeeding, the flush after it failing). Mounting takes the right to
// mount (root, as in CI); without it nothing is mounted and Unavailable() says why,
// for the test to skip.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/FileBytes.h"

namespace testsupport {

class FullDisk {
public:
    static constexpr std::size_t DefaultSize = 64 * 1024;
    static constexpr std::string_view FillerName = "filler";

    // Mounts an empty tmpfs of `size` bytes on `folder`, made if need be; it goes
    // again with the object.
    explicit FullDisk(std::filesystem::path folder, std::size_t size = DefaultSize)
        : folder_(std::move(folder)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        const std::string options = "size=" + std::to_string(size) + ",mode=0777";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            unavailable_ = std::string(
                               "no small file system to fill: mounting a tmpfs takes the right to "
                               "mount (root), and mount says: ") +
                           std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when the tmpfs is mounted, else why it is not.
    const std::string& Unavailable() const { return unavailable_; }
    const std::filesystem::path& Path() const { return folder_; }
    std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

    // Takes every block still free with a file of zeros (FillerName), written until
    // the disk refuses; true when it refused with ENOSPC.
    bool Fill() const {
        const int descriptor =
            ::open((folder_ / FillerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (descriptor < 0) return false;
        const std::vector<char> zeros(4096, 0);
        int error = 0;
        for (std::size_t chunk = zeros.size(); chunk > 0 && error == 0;) {
            if (::write(descriptor, zeros.data(), chunk) >= 0) continue;
            if (errno == EINTR) continue;
            if (errno != ENOSPC) error = errno;
            chunk /= 2;  // the last page may still take a smaller write
        }
        ::close(descriptor);
        return error == 0;
    }

    // The names in the folder, but the filler, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name != FillerName) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string unavailable_;
};

}  // namespace testsupport
