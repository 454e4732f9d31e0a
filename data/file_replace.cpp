/*
 * Writes the new contents to a temporary file in the target's folder, then renames it over the
 * target in one step. The rename comes only after write, flush and close have all succeeded; a
 * failure once the temporary file is open deletes it again. A separate helper maps a path through
 * an optional callable.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

std::string file_pather_apply(void* pather, const char* path) {
    if (!path) path = "";
    return pather ? (*static_cast<FilePather*>(pather))(path) : std::string(path);
}

namespace {

std::atomic<unsigned> temp_counter{0};

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        // One call may take only part of the bytes, so the loop resumes after them.
        ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool file_replace_contents(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.back() == '/') return false;
    // The temporary name is unique within the process and across processes;
    // O_EXCL keeps an existing file of that name untouched.
    std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(temp_counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // Flushed before the rename, so a crash cannot leave the target's name on unwritten data.
    bool ok = write_all(fd, data, size) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}
