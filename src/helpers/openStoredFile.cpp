/*
 * Reads a stored file whole into an engine memory file, checking what is at the path before
 * reading anything. The path is opened without blocking, and the open descriptor itself is checked
 * with fstat for being a regular file within maxSize. Only then is the file read in a loop and
 * handed to the file system as a memory file that owns the buffer. Each step that fails fills
 * result with a status and a reason and returns null. SDescriptor closes the descriptor on every
 * return.
 */
#include "helpers/openStoredFile.h"
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <IFileSystem.h>
#include <IReadFile.h>
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        const wchar_t* describeFileKind(mode_t mode)
        {
            if (S_ISFIFO(mode))
                return L"a FIFO";
            if (S_ISSOCK(mode))
                return L"a socket";
            if (S_ISCHR(mode))
                return L"a character device";
            if (S_ISBLK(mode))
                return L"a block device";
            if (S_ISDIR(mode))
                return L"a folder";
            return L"not a regular file";
        }

        // Closes the descriptor when it goes.
        struct SDescriptor
        {
            int fd;
            ~SDescriptor()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        };
    }

    bool isRegularFile(const std::string& path)
    {
        struct stat info;
        return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    irr::io::IReadFile* openStoredFile(irr::io::IFileSystem* fileSystem, const std::string& path, std::size_t maxSize,
                                       SStoredFileResult& result)
    {
        // Resetting result first means a null file system or an empty path returns ESFS_MISSING
        // with an empty reason.
        result = SStoredFileResult();
        if (fileSystem == nullptr || path.empty())
            return nullptr;
        // O_NONBLOCK: the open of a FIFO without a writer returns at once instead of waiting.
        const SDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        // Only ENOENT counts as missing; any other errno, such as EACCES, is reported as
        // unreadable.
        if (file.fd < 0)
        {
            const int error = errno;
            result.status = error == ENOENT ? ESFS_MISSING : ESFS_UNREADABLE;
            result.reason = toWideString(std::strerror(error));
            return nullptr;
        }
        struct stat info;
        // fstat is taken on the open descriptor rather than the path, so the checks apply to the
        // object actually opened even if the path changes afterwards.
        if (::fstat(file.fd, &info) != 0)
        {
            result.status = ESFS_UNREADABLE;
            result.reason = toWideString(std::strerror(errno));
            return nullptr;
        }
        if (!S_ISREG(info.st_mode))
        {
            result.status = ESFS_NOT_REGULAR;
            result.reason = describeFileKind(info.st_mode);
            return nullptr;
        }
        // Example: maxSize 16000000 and a 17000000-byte file give ESFS_TOO_LARGE with the reason
        // "17000000 bytes".
        if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxSize)
        {
            result.status = ESFS_TOO_LARGE;
            result.reason = std::to_wstring(static_cast<long long>(info.st_size)) + L" bytes";
            return nullptr;
        }
        // A regular file does not block; the flag stays off for the reads all the same.
        ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        // Freed by the memory file.
        std::unique_ptr<char[]> data(new char[size > 0 ? size : 1]);
        std::size_t done = 0;
        // At most size bytes are read, so a file that grew after fstat is cut at its earlier size.
        while (done < size)
        {
            const ssize_t n = ::read(file.fd, data.get() + done, size - done);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                result.status = ESFS_UNREADABLE;
                result.reason = toWideString(std::strerror(errno));
                return nullptr;
            }
            if (n == 0)
                break; // the file became shorter meanwhile: what is there
            done += static_cast<std::size_t>(n);
        }
        irr::io::IReadFile* copy =
            fileSystem->createMemoryReadFile(data.get(), static_cast<long>(done), path.c_str(), true);
        if (copy == nullptr)
        {
            result.status = ESFS_UNREADABLE;
            result.reason = L"no memory file";
            return nullptr;
        }
        // The buffer is released only once the memory file owns it; on each earlier return the
        // unique_ptr frees it.
        data.release();
        result.status = ESFS_READ;
        return copy;
    }
}
