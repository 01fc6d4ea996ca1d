/*
 * The temporary lies in the target's own folder, so the rename stays on one filesystem and swaps
 * the name in one step. Every failure goes through one lambda that closes the descriptor, unlinks
 * the temporary and turns the saved errno into a Fault and a message.
 */
#include "records/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/system_error_text.h"

namespace tovrenal::records {

Fault fault_of_error(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return Fault::disk_full;
        case EROFS:
        case EACCES:
        case EPERM: return Fault::read_only;
        case ENOENT:
        case ENOTDIR: return Fault::cannot_create;
        // Any code not listed, EIO for one, counts as a plain I/O fault.
        default: return Fault::io;
    }
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

TemporaryFile create_temporary_beside(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder_of(path) + "/." + base + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    TemporaryFile file;
    // mkostemp rewrites the six X's inside the buffer, so it needs a writable, NUL-ended copy; the
    // name is kept only on success, so an empty name means there is nothing to unlink.
    file.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (file.fd >= 0) file.name = name.data();
    return file;
}

mode_t current_umask() {
    // /proc says it without the set-and-restore race of umask(2).
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

Status write_file_atomically(const std::string& path, const std::string& contents, mode_t new_file_mode) {
    Status status;
    struct stat old {};
    // new_file_mode 0644 under umask 027 gives 0640.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (new_file_mode & ~current_umask());

    const std::string folder = folder_of(path);
    TemporaryFile temporary = create_temporary_beside(path);
    int fd = temporary.fd;
    const auto failed = [&](const char* doing) {
        // errno is saved first, since close and unlink may overwrite it.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (!temporary.name.empty()) ::unlink(temporary.name.c_str());
        status.fault = fault_of_error(error);
        status.message = "无法写入文件 " + path + "：" + system_error_text(error) + "（" + doing + "）";
        return status;
    };
    if (fd < 0) return failed("创建");
    // mkostemp makes the file 0600, so the chosen mode has to be set explicitly.
    if (::fchmod(fd, mode) != 0) return failed("设置权限");
    std::size_t written = 0;
    // Short writes go on from where they stopped.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("写入");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return failed("写入");
    // close can report a delayed write error; fd is set to -1 so that failed does not close it
    // twice.
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0) return failed("写入");
    if (::rename(temporary.name.c_str(), path.c_str()) != 0) return failed("改名");
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return status;
}

}  // namespace tovrenal::records
