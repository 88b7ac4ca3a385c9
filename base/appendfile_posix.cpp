/*
 * Implements AppendFile on POSIX with a file descriptor. Open checks the path with lstat before
 * opening and the opened descriptor with fstat after, refusing anything but a regular file with a
 * single link. Write and Lock retry when a signal interrupts them, and the move operations hand
 * the descriptor over so that only one object closes it.
 */
#include "appendfile.h"
#include "texts.h"

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovi {

namespace {

// What a file that is not a plain one is, in words; a second name for a
// file is refused too (writing it would change the other).
std::string KindOf(const struct stat &st)
{
    using T = std::filesystem::file_type;
    const T type = S_ISLNK(st.st_mode)    ? T::symlink
                   : S_ISFIFO(st.st_mode) ? T::fifo
                   : S_ISCHR(st.st_mode)  ? T::character
                   : S_ISBLK(st.st_mode)  ? T::block
                   : S_ISDIR(st.st_mode)  ? T::directory
                   : S_ISSOCK(st.st_mode) ? T::socket
                   : S_ISREG(st.st_mode)  ? T::regular
                                          : T::unknown;
    if (type != T::regular)
        return FileKindWords(type);
    // A regular file whose st_nlink is 2, for example, is refused as a hard link.
    if (st.st_nlink != 1)
        return Translated("AppendFile", "是另一个文件的硬链接");
    return {};
}

void Say(std::string *why, const std::string &path, const std::string &what)
{
    if (why)
        *why = path + " " + what;
}

} // namespace

std::optional<AppendFile> AppendFile::Open(const std::string &path, std::string *why)
{
    struct stat st {};
    // A failed lstat, as for a path that does not exist yet, refuses nothing here; open and the
    // fstat after it decide.
    if (lstat(path.c_str(), &st) == 0) {
        if (const std::string kind = KindOf(st); !kind.empty()) {
            Say(why, path, kind);
            return std::nullopt;
        }
    }
    // O_NOFOLLOW and O_NONBLOCK keep a link or a FIFO put there since the
    // look above from being followed or from blocking.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives when the last part of the path is a symbolic link, so it
        // is worded as a link.
        Say(why, path, errno == ELOOP ? Translated("AppendFile", "是符号链接") : std::string(std::strerror(errno)));
        return std::nullopt;
    }
    // The check is repeated on the open descriptor to catch a file put in place between lstat and
    // open; a failed fstat refuses with the system's error text.
    const std::string kind = fstat(fd, &st) == 0 ? KindOf(st) : std::string(std::strerror(errno));
    if (!kind.empty()) {
        Say(why, path, kind);
        ::close(fd);
        return std::nullopt;
    }
    return AppendFile(fd);
}

AppendFile::AppendFile(AppendFile &&other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

AppendFile &AppendFile::operator=(AppendFile &&other) noexcept
{
    // A move onto itself keeps the descriptor; otherwise the old one is closed first so it is not
    // left open.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

AppendFile::~AppendFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::ptrdiff_t AppendFile::Write(std::string_view bytes)
{
    for (;;) {
        // A write interrupted by a signal is repeated; a short count is returned as it is, and
        // WriteAll carries on from there.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

std::optional<unsigned long long> AppendFile::Size() const
{
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        return std::nullopt;
    return static_cast<unsigned long long>(st.st_size);
}

bool AppendFile::Lock()
{
    // Waits until the exclusive lock is held; an interruption by a signal is retried, any other
    // error gives false.
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

std::optional<std::string> WhyNotAPlainFileTarget(const std::string &path)
{
    struct stat st {};
    // A path that cannot be looked at, such as one that does not exist, does not stop a save.
    if (lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (std::string kind = KindOf(st); !kind.empty())
        return path + " " + kind;
    return std::nullopt;
}

} // namespace rovi
