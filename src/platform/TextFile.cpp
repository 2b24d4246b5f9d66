/*
 * Reads text files as UTF-8, or as Windows-1252 when the bytes are not valid UTF-8, and converts
 * between the two; it also splits text into lines and writes line ends as CR LF. Files are written
 * whole: Replacement buffers the bytes, and Commit syncs them, names the new file beside the
 * target and renames it over the target in one step. A Replacement dropped before Commit leaves
 * the target untouched. CreateIfAbsent writes a file only when no file has that name yet, by
 * linking a complete hidden file into place.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t Utf8Length(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    if (b < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    // Leads C0 and C1 could only start overlong two-byte forms, and leads from F5 on only values
    // past U+10FFFF, so both give 0, as do continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        // The second byte's range narrows at the edges. After E0 it must be A0 or more, or the
        // form is overlong (E0 80 80 is); after ED it may be at most 9F, which keeps out
        // surrogates. After F0 it must be at least 90, and after F4 at most 8F, which stays within
        // U+10FFFF.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (pos + n > s.size()) return 0;
    if (byte(pos + 1) < lo || byte(pos + 1) > hi) return 0;
    // Bytes after the second only need the 10xxxxxx continuation form.
    for (std::size_t i = 2; i < n; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    return n;
}

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A write cut short by a signal is retried, and a short write loops on the rest. A write
        // of 0 bytes counts as a failure rather than looping forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

[[noreturn]] void RaiseWrite(const std::string& path) {
    // errno is saved first, since building the message may change it.
    const int error = errno;
    RuntimeError failure(ErrorNumber::PathNotFound, "Cannot write " + path + ": " + std::strerror(error));
    failure.noRoom = FileSystem::NoRoom(error);
    throw failure;
}

// A name of no file yet in the folder of `path`, after it and hidden.
std::string HiddenNameBeside(const std::string& path) {
    // The process id, plus a counter shared by all threads, makes names differ between processes
    // and between calls: for /a/list.txt in process 42, the first name is /a/.list.txt.42-0.tmp.
    static std::atomic<unsigned> counter{0};
    return FileSystem::Join(
        FileSystem::Folder(path),
        "." + FileSystem::FileName(path) + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp");
}

// 64 KiB: Write sends buffered bytes to the file once this many are waiting.
constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

namespace TextFile {

bool IsUtf8(std::string_view s) {
    // Empty text counts as valid.
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t n = Utf8Length(s, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

std::string Decode(std::string_view bytes) {
    if (IsUtf8(bytes)) {
        // The byte order mark is dropped only from text that is valid UTF-8; otherwise its three
        // bytes decode as Windows-1252 along with the rest.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return std::string(bytes);
    }
    return FromWindows1252(bytes);
}

std::string Read(const std::string& path) { return Decode(FileSystem::ReadAll(path)); }

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // CR, LF and CR LF each end one line, so "a\r\n\nb" gives "a", "" and "b". A final line end
    // adds no empty line, and empty text gives no lines.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> ReadLines(const std::string& path) { return SplitLines(Read(path)); }

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Line ends of every kind become CR LF: "a\nb\r" becomes "a\r\nb\r\n".
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += "\r\n";
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

std::string NewFileBeside(const std::string& path, int* descriptor) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = HiddenNameBeside(path);
        // O_EXCL makes the open fail on a name already there, so no existing file is taken over.
        // Such a name is tried again under a new counter, up to 100 times, while any other failure
        // raises at once.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) RaiseWrite(path);
        // When no descriptor is wanted, the file is closed and only its name is given.
        if (descriptor) *descriptor = fd;
        else ::close(fd);
        return temp;
    }
    // After 100 taken names, the failure is reported with the last EEXIST.
    RaiseWrite(path);
}

void Replace(const std::string& path, std::string_view bytes) {
    Replacement file(path);
    file.Write(bytes);
    file.Commit();
}

Replacement::Replacement(const std::string& path) : path_(path) {
    // O_TMPFILE makes a file with no name in the target's folder, so nothing shows there before
    // Commit. Where that is refused, a hidden named file is made instead.
    fd_ = ::open(FileSystem::Folder(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) named_ = NewFileBeside(path, &fd_);  // raises where the folder takes no new file
    // The file keeps the permissions it had (a list kept private stays private).
    struct stat old {};
    // When the target does not exist yet, the new file keeps 0666 less the umask.
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
}

Replacement::~Replacement() {
    // A Replacement that was never committed closes its file and removes its hidden name, so the
    // target stays as it was; after Commit, both are already cleared.
    if (fd_ >= 0) ::close(fd_);
    if (!named_.empty()) ::unlink(named_.c_str());
}

void Replacement::Write(std::string_view bytes) {
    // Bytes gather until kPieceBytes, so many small writes become few system calls.
    pending_.append(bytes);
    if (pending_.size() >= kPieceBytes) Flush();
}

void Replacement::Flush() {
    // Fail raises, so pending_ is cleared only after a full write.
    if (!WriteFully(fd_, pending_)) Fail(errno);
    pending_.clear();
}

void Replacement::Close() {
    // fd_ is cleared before close, so Fail, called on a failed close, does not close the file a
    // second time.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
}

// A file of no name gets a hidden one beside the target first: only a name can be renamed over
// another file in one step.
void Replacement::Commit(const std::function<void()>& meanwhile) {
    Flush();
    // fsync runs on its own thread, so meanwhile can run about every 20 ms until the data is on
    // disk. A sync failure raises through Fail with its errno.
    auto synced = std::async(std::launch::async, [fd = fd_] { return ::fsync(fd) == 0 ? 0 : errno; });
    while (meanwhile && synced.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) meanwhile();
    if (const int error = synced.get()) Fail(error);
    if (named_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; named_.empty(); ++attempt) {
            const std::string name = HiddenNameBeside(path_);
            // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW names the open unnamed file. A taken
            // name is retried under a new counter; any other error, or EEXIST on the 101st try,
            // raises.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) named_ = name;
            else if (errno != EEXIST || attempt == 100) Fail(errno);
        }
    }
    Close();
    // rename puts the file in place of the target in one step, and named_ is then cleared so the
    // destructor has nothing to remove.
    if (std::rename(named_.c_str(), path_.c_str()) != 0) Fail(errno);
    named_.clear();
}

void Replacement::Fail(int error) {
    // Closes and removes what was made, then restores the error before raising, because close and
    // unlink may overwrite errno.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    errno = error;
    RaiseWrite(path_);
}

std::size_t CharCount(std::string_view utf8) {
    std::size_t count = 0;
    // Counts the bytes that are not continuation bytes, which for valid UTF-8 is the character
    // count: "aé" is three bytes and counts 2.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

bool CreateIfAbsent(const std::string& path, std::string_view bytes) {
    int fd = -1;
    std::string temp = NewFileBeside(path, &fd);
    int error = 0;
    // Only the first failure's errno is kept; a close failure counts only when writing and syncing
    // succeeded.
    if (!WriteFully(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    bool linked = false;
    if (error == 0) {
        // link fails with EEXIST when path already exists, so an existing file is never
        // overwritten and a new one appears only complete. That case returns false and raises
        // nothing.
        linked = ::link(temp.c_str(), path.c_str()) == 0;
        if (!linked && errno != EEXIST) error = errno;
    }
    ::unlink(temp.c_str());
    if (error != 0) {
        errno = error;
        RaiseWrite(path);
    }
    return linked;
}

std::string ToWindows1252(std::string_view utf8, std::string* lacking) {
    if (lacking) lacking->clear();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t at = pos;
        char32_t c = NextUtf8(utf8, pos);
        int b = Windows1252Byte(c);
        // Each character with no Windows-1252 byte writes '?', and only the first such character
        // is kept in lacking, as its UTF-8 bytes. Invalid UTF-8 comes back from NextUtf8 as U+FFFD
        // and goes the same way.
        if (b < 0 && lacking && lacking->empty()) *lacking = std::string(utf8.substr(at, pos - at));
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char b : bytes) AppendUtf8(out, Windows1252Char(static_cast<unsigned char>(b)));
    return out;
}

int Windows1252Byte(char32_t c) {
    // ASCII and 0xA0 to 0xFF are the same in both. Code points from 0x80 to 0x9F and above 0xFF
    // are looked up in kHigh, giving -1 when not found.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

// Bytes 0x80 to 0x9F go through kHigh; every other byte is its own code point.
char32_t Windows1252Char(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte; }

void AppendUtf8(std::string& out, char32_t c) {
    // The length follows the range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
    // otherwise four. U+00E9 gives C3 A9, as 0xC0 | (0xE9 >> 6) is C3 and 0x80 | (0xE9 & 0x3F) is
    // A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t NextUtf8(std::string_view text, std::size_t& pos) {
    std::size_t n = Utf8Length(text, pos);
    // pos must lie inside text.
    auto b = static_cast<unsigned char>(text[pos]);
    // An invalid byte gives U+FFFD and moves on by one byte only, so decoding picks up again at
    // the next byte.
    if (n == 0) {
        ++pos;
        return 0xFFFD;
    }
    // The lead byte keeps its 7, 5, 4 or 3 payload bits, depending on the length, and each
    // continuation byte shifts in six more.
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += n;
    return c;
}

}  // namespace TextFile
