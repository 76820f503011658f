#include "board/regular_file.h"

#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
std::FILE *open_regular_file(const char *path) {
    // Windows has no FIFO to block on; devices ("NUL", "CON") are no regular files
    struct stat info;
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    std::FILE *file = std::fopen(path, "r");
    if (file && (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
#else
std::FILE *open_regular_file(const char *path) {
    if (!path) return nullptr;
    // non-blocking, so a FIFO without a writer does not hold the open; the
    // kind is then read from the opened file itself, not from the name
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}
#endif
