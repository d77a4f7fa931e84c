// The floor mgi's table and apply are measured against: what any program
// must do with the same files, in plain C++ and POSIX calls.
//
//   record-floor read FILE...     reads each file whole
//   record-floor rewrite FILE...  reads each file and writes it back
//                                 as a Save writes: a new file beside it,
//                                 flushed to disk, renamed over it; the
//                                 folder flushed once after all the renames
//                                 (as safe as after each: until it is done,
//                                 no rename is known to be on the disk)

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void die(const char *what, const std::string &path)
{
    std::fprintf(stderr, "record-floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

std::vector<char> readWhole(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("open", path);
    std::vector<char> bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            die("read", path);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

void rewrite(const char *path)
{
    // The same bytes go back: what they are costs nothing, and mgi apply,
    // run between, finds every file as its table has it.
    const std::vector<char> bytes = readWhole(path);
    const std::string temporary = std::string(path) + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        die("create", temporary);
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        die("write", temporary);
    if (::fsync(fd) != 0)
        die("fsync", temporary);
    if (::close(fd) != 0)
        die("close", temporary);
    if (::rename(temporary.c_str(), path) != 0)
        die("rename", temporary);
}

void syncFolderOf(const char *path)
{
    std::string folder(path);
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        die("fsync", folder);
    ::close(fd);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: record-floor read|rewrite FILE...\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::size_t total = 0;
    for (int i = 2; i < argc; ++i) {
        if (mode == "read")
            total += readWhole(argv[i]).size();
        else
            rewrite(argv[i]);
    }
    if (mode != "read")
        syncFolderOf(argv[2]);
    // What was read is used, so that no reading is left out.
    std::printf("%zu\n", total);
    return 0;
}
