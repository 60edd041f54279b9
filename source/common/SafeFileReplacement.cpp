#include "common/SafeFileReplacement.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file
{
namespace
{
// A POSIX file descriptor as a JUCE output stream.
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int fd) : descriptor (fd) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0)
        {
            const auto n = ::write (descriptor, bytes, numBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                failed = true;
                return false;
            }
            bytes += n;
            numBytes -= (size_t) n;
            position += n;
        }
        return true;
    }

    bool hasFailed() const noexcept { return failed; }

private:
    int descriptor;
    juce::int64 position = 0;
    bool failed = false;
};

constexpr int temporaryDigits = 16;

juce::String temporaryPrefix (const juce::File& target)
{
    return "." + target.getFileName() + ".tmp-";
}

// Opens a new file with a unique name beside the target; -1 when none can be made. The writer
// holds a lock on it for as long as it lives, so that a later write can tell a file that is being
// written from one that a killed process left behind.
int createTemporarySibling (const juce::File& target, juce::File& temporary)
{
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = target.getParentDirectory().getChildFile (
            temporaryPrefix (target) +
            juce::String::toHexString (random.nextInt64()).paddedLeft ('0', temporaryDigits));
        const auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::flock (fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool isTemporaryNameOf (const juce::String& name, const juce::String& prefix)
{
    if (!name.startsWith (prefix) || name.length() != prefix.length() + temporaryDigits)
        return false;
    return name.substring (prefix.length()).containsOnly ("0123456789abcdef");
}

// True when the file is a temporary file of ours that no running writer holds: a regular file of
// this user, untouched for longer than any write takes, that nobody holds the lock of. The lock
// alone would do for our own writers; the age also covers a writer between creating its file and
// taking the lock.
bool isAbandoned (int folder, const char* name)
{
    const auto fd = ::openat (folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool abandoned = ::fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && status.st_uid == ::geteuid() &&
                     status.st_mtime < ::time (nullptr) - temporaryFileAbandonedAfterSeconds &&
                     ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    ::close (fd);
    return abandoned;
}

// Removes the temporary files of this target that a killed writer left behind; never a file of
// another name, another user's, or one a running writer holds.
void removeAbandonedTemporaries (const juce::File& target)
{
    const auto prefix = temporaryPrefix (target);
    auto* listing = ::opendir (target.getParentDirectory().getFullPathName().toRawUTF8());
    if (listing == nullptr)
        return;
    const auto folder = ::dirfd (listing);
    while (const auto* entry = ::readdir (listing))
    {
        if (isTemporaryNameOf (juce::String::fromUTF8 (entry->d_name), prefix) && isAbandoned (folder, entry->d_name))
            ::unlinkat (folder, entry->d_name, 0);
    }
    ::closedir (listing);
}
} // namespace

int replaceFileSafely (const juce::File& requestedTarget, const std::function<bool (juce::OutputStream&)>& writer)
{
    // Writing through a link replaces the file it points at, not the link.
    const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;
    if (target.isDirectory())
        return SafeWriteCannotReplace;

    removeAbandonedTemporaries (target);

    juce::File temporary;
    const auto fd = createTemporarySibling (target, temporary);
    if (fd < 0)
        return SafeWriteCannotOpen;

    bool ok;
    {
        DescriptorOutputStream stream (fd);
        ok = writer (stream) && !stream.hasFailed();
    }
    if (ok)
    {
        struct stat existing;
        if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0)
            ::fchmod (fd, existing.st_mode & 07777);
        ok = ::fsync (fd) == 0;
    }
    ok = (::close (fd) == 0) && ok;

    if (!ok)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return SafeWriteFailed;
    }

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return target.exists() ? SafeWriteCannotReplace : SafeWriteFailed;
    }
    return SafeWriteOk;
}

int replaceFileSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    return replaceFileSafely (target,
                              [&data] (juce::OutputStream& out) { return out.write (data.getData(), data.getSize()); });
}
} // namespace file
