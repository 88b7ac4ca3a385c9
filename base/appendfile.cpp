/*
 * Holds the platform-neutral parts of AppendFile: a loop that writes until every byte is taken or
 * a write fails, and the shared words for a path that is no regular file.
 */
#include "appendfile.h"
#include "texts.h"

namespace rovi {

bool AppendFile::WriteAll(std::string_view bytes, std::size_t *written)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each pass writes what is left; a result of 0 or -1 ends it, so with 10 bytes, a write of
        // 4 and then -1, `written` gets 4 and false is returned.
        const std::ptrdiff_t n = Write(bytes.substr(done));
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (written)
        *written = done;
    return done == bytes.size();
}

std::string FileKindWords(std::filesystem::file_type type)
{
    using T = std::filesystem::file_type;
    switch (type) {
    case T::regular: return {};
    case T::symlink: return Translated("AppendFile", "是符号链接");
    case T::fifo: return Translated("AppendFile", "是管道(FIFO)");
    case T::character:
    case T::block: return Translated("AppendFile", "是设备");
    case T::directory: return Translated("AppendFile", "是目录");
    case T::socket: return Translated("AppendFile", "是套接字");
    default: return Translated("AppendFile", "不是普通文件");
    }
}

} // namespace rovi
