#include "simulated/MachineStore.h"

#include "simulated/FileWatch.h"
#include "simulated/SampleMachine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace vexa::detail {
namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
    return {st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

struct CacheEntry {
    Identity identity;
    // The file's text as read or written; the parsed machine's document may point into it.
    std::shared_ptr<const FileText> text;
    bool trusted = false;
    SnapshotPtr snapshot;
    // Set up before the text was read: while it has seen no change, the copy is current even
    // when the file's times are too young to tell.
    FileWatch watch;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, CacheEntry>& cache() {
    static std::unordered_map<std::string, CacheEntry> c;
    return c;
}
std::set<std::string>& reported() {
    static std::set<std::string> r;
    return r;
}
std::uint64_t& textReadCount() {
    static std::uint64_t n = 0;
    return n;
}
std::uint64_t& readCount() {
    static std::uint64_t n = 0;
    return n;
}
std::uint64_t& statCount() {
    static std::uint64_t n = 0;
    return n;
}

// Every stat of the machine file goes through here, so that it can be counted.
int statMachineFile(const std::string& path, struct stat& st) {
    ++statCount();
    return ::stat(path.c_str(), &st);
}

std::string errnoText(int err) {
    return std::strerror(err);
}

std::string homeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p, new folders private to the user.
bool makeFolders(const std::string& folder, std::string& error) {
    if (folder.empty() || folder == "/" || folder == ".")
        return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        error = folder + " is not a folder";
        return false;
    }
    if (!makeFolders(folderOf(folder), error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the folder " + folder + ": " + errnoText(errno);
        return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `text` as the new content of `path`: a temporary file in the same folder, flushed to
// disk, renamed over the old file, then the folder flushed, so that a crash at any moment leaves
// either the old or the new file. `identity` receives the new file's identity, `watch` a watch
// on the new file set up right after the rename (the caller holds the writers' lock, so no
// other writer can come in between).
bool replaceFile(const std::string& path, std::string_view text, Identity& identity,
                 FileWatch& watch, std::string& error) {
    const std::string folder = folderOf(path);
    // A file that may not be written is not replaced either: the rename would go over a file
    // its owner made read-only, or that this account may not write, as long as the folder
    // takes new files.
    struct stat old {};
    const bool present = statMachineFile(path, old) == 0;
    if (present) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(old.st_mode & 07777));
        if ((old.st_mode & S_IWUSR) == 0) {
            error = "cannot write " + path + ": it is read-only (mode " + mode + ")";
            return false;
        }
        if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) {
            error = "cannot write " + path + ": " + errnoText(errno) + " (mode " + mode +
                    ", owner " + std::to_string(old.st_uid) + ")";
            return false;
        }
    }
    const mode_t mode = present ? (old.st_mode & 07777) : 0644;
    std::string tmp = folder + "/." + baseName(path) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = "cannot create a temporary file in " + folder + ": " + errnoText(errno);
        return false;
    }
    struct stat st {};
    bool ok =
        ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    const int writeErr = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        error = "cannot write " + tmp + ": " + errnoText(writeErr);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    watch = FileWatch(path);
    if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The rename may touch the change time: take the identity as it is now.
    struct stat now {};
    identity = statMachineFile(path, now) == 0 ? identityOf(now) : identityOf(st);
    return true;
}

// Temporary files of writers that died before their rename. Only called under the writers'
// lock, when no other writer can be half-way.
void removeStaleTemporaries(const std::string& path) {
    const std::string prefix = "." + baseName(path) + ".";
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

// The advisory lock that serialises writers across processes, held while the object lives.
class WriterLock {
public:
    explicit WriterLock(const std::string& machine) {
        const std::string lockPath = machine + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = "cannot open the lock file " + lockPath + ": " + errnoText(errno);
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = "cannot lock " + lockPath + ": " + errnoText(errno);
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~WriterLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

SnapshotPtr problemSnapshot(const std::string& path, const std::string& problem) {
    auto s = std::make_shared<Snapshot>();
    s->path = path;
    s->problem = "machine file " + path + ": " + problem;
    return s;
}

std::string identityKey(const Identity& id) {
    return std::to_string(id.dev) + ":" + std::to_string(id.ino) + ":" + std::to_string(id.size) +
           ":" + std::to_string(id.mtimeSec) + "." + std::to_string(id.mtimeNsec);
}

void reportOnce(const Snapshot& s, const std::string& key) {
    if (s.machine || !reported().insert(key + "\n" + s.problem).second)
        return;
    std::fprintf(stderr, "vexa: %s; every driver call fails until the file is mended\n",
                 s.problem.c_str());
    std::fflush(stderr);
}

// The same for the machine of a file with identity `id`; the key is written out only for a
// machine that cannot be used.
void reportOnce(const Snapshot& s, const Identity& id) {
    if (!s.machine)
        reportOnce(s, identityKey(id));
}

// Reads the whole file; `identity` is that of the file actually read.
bool readWholeFile(const std::string& path, Identity& identity, FileText& text,
                   std::string& problem) {
    ++textReadCount();
    // O_NONBLOCK: a FIFO (or a device) in the file's place must not hang the caller in open();
    // it is refused below as not a regular file. For a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = "cannot be read: " + errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        problem =
            S_ISREG(st.st_mode) ? "cannot be read: " + errnoText(err) : "is not a regular file";
        return false;
    }
    identity = identityOf(st);
    // The buffer is not filled first: read() fills it.
    text = FileText::withRoom(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.capacity()) {
        const ssize_t n = ::read(fd, text.data() + got, text.capacity() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.setSize(got);
    return true;
}

SnapshotPtr parseText(const std::string& path, const std::shared_ptr<const FileText>& text) {
    ++readCount();
    try {
        auto s = std::make_shared<Snapshot>();
        s->path = path;
        s->machine = std::make_shared<const Machine>(parseMachine(text));
        return s;
    } catch (const MachineError& e) {
        return problemSnapshot(path, e.where + ": " + e.reason);
    } catch (const std::exception& e) {
        return problemSnapshot(path, std::string("cannot be used: ") + e.what());
    }
}

// File times have a coarse grain: a file rewritten in place within one tick can keep its size
// and times. A cached copy is trusted on its identity alone only once the file's modification
// time lies well in the past, or while a watch set up before the copy was read has seen no
// change; otherwise its text is compared as well (no parse either way).
bool settled(const Identity& id) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - id.mtimeSec > 2;
}

// The cached snapshot of `path` while a watch set up before its text was read has seen no
// change of the file: no stat, no read. Null otherwise. Caller holds the cache mutex.
SnapshotPtr watchedSnapshot(const std::string& path, bool report) {
    auto it = cache().find(path);
    if (it == cache().end() || !it->second.watch.unchanged())
        return nullptr;
    if (report)
        reportOnce(*it->second.snapshot, it->second.identity);
    return it->second.snapshot;
}

// The snapshot of `path`, from the cache when the file is unchanged. `fresh` (writers, under
// the lock) trusts the cached copy only on its identity and its watch together, never on its
// age. Caller holds the cache mutex.
SnapshotPtr load(const std::string& path, bool fresh, bool report) {
    if (!fresh)
        if (SnapshotPtr s = watchedSnapshot(path, report))
            return s;
    struct stat st {};
    if (statMachineFile(path, st) != 0) {
        auto s = problemSnapshot(path, "cannot be read: " + errnoText(errno));
        cache().erase(path);
        if (report)
            reportOnce(*s, "missing");
        return s;
    }
    const Identity now = identityOf(st);
    auto it = cache().find(path);
    const bool cached = it != cache().end() && it->second.identity == now;
    if (cached && ((!fresh && it->second.trusted) || it->second.watch.unchanged())) {
        if (report)
            reportOnce(*it->second.snapshot, now);
        return it->second.snapshot;
    }
    Identity read = now;
    FileText text;
    std::string problem;
    FileWatch watch(path);
    if (!readWholeFile(path, read, text, problem)) {
        auto s = problemSnapshot(path, problem);
        cache().erase(path);
        if (report)
            reportOnce(*s, "unreadable");
        return s;
    }
    if (it != cache().end() && it->second.text && text.view() == it->second.text->view()) {
        // Same text, same machine: the parsed copy stays.
        it->second.identity = read;
        it->second.trusted = settled(read);
        it->second.watch = std::move(watch);
        if (report)
            reportOnce(*it->second.snapshot, read);
        return it->second.snapshot;
    }
    auto shared = std::make_shared<const FileText>(std::move(text));
    SnapshotPtr s = parseText(path, shared);
    if (cache().size() > 32)
        cache().clear();
    cache()[path] = {read, std::move(shared), settled(read), s, std::move(watch)};
    if (report)
        reportOnce(*s, read);
    return s;
}

FileText renderSample() {
    return renderMachine(parseMachine(std::make_shared<const FileText>(sampleMachineJson())));
}

bool writeSample(const std::string& path, bool onlyWhenMissing, std::string& error) {
    if (!makeFolders(folderOf(path), error))
        return false;
    WriterLock lock(path);
    if (!lock.held()) {
        error = lock.error();
        return false;
    }
    struct stat st {};
    if (onlyWhenMissing && statMachineFile(path, st) == 0)
        return true;
    removeStaleTemporaries(path);
    Identity identity;
    FileWatch watch;
    if (!replaceFile(path, renderSample().view(), identity, watch, error))
        return false;
    std::lock_guard guard(cacheMutex());
    cache().erase(path);
    return true;
}

} // namespace

bool machinePathIsDefault() {
    const char* env = std::getenv("VEXA_MACHINE");
    return !env || !*env;
}

std::string machinePath() {
    if (const char* env = std::getenv("VEXA_MACHINE"); env && *env)
        return env;
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base =
        state && state[0] == '/' ? std::string(state) : homeFolder() + "/.local/state";
    return base + "/raidwiz/machine.json";
}

SnapshotPtr currentSnapshot(bool report) {
    const std::string path = machinePath();
    {
        std::lock_guard guard(cacheMutex());
        if (SnapshotPtr s = watchedSnapshot(path, report))
            return s;
    }
    if (machinePathIsDefault() && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        std::string error;
        if (!writeSample(path, true, error)) {
            std::lock_guard guard(cacheMutex());
            auto s = problemSnapshot(path, "cannot be created: " + error);
            if (report)
                reportOnce(*s, "create");
            return s;
        }
    }
    std::lock_guard guard(cacheMutex());
    return load(path, false, report);
}

namespace {

std::string& updateFailure() {
    thread_local std::string failure;
    return failure;
}

} // namespace

std::string takeUpdateFailure() {
    return std::exchange(updateFailure(), std::string());
}

_Error updateMachine(const Change& change, SnapshotPtr& after) {
    updateFailure().clear();
    const std::string path = machinePath();
    WriterLock lock(path);
    if (!lock.held()) {
        std::lock_guard guard(cacheMutex());
        std::fprintf(stderr, "vexa: %s\n", lock.error().c_str());
        updateFailure() = lock.error();
        return kErrSave;
    }
    SnapshotPtr current;
    {
        std::lock_guard guard(cacheMutex());
        current = load(path, true, true);
    }
    after = current;
    if (!current->machine)
        return kErrMachine;
    // The change edits the machine's own document in place instead of a copy: a change checks
    // everything before it edits anything, so a refused one leaves it untouched. Once the
    // document has been edited, the machine it came from is dropped from the cache unless the
    // change is saved, so that the next call reads the file again.
    const Machine& base = *current->machine;
    const std::shared_ptr<Document> doc = base.doc;
    Edited edited;
    if (const _Error e = change(base, *doc, edited); e != 0)
        return e;
    auto forget = [&path] {
        std::lock_guard guard(cacheMutex());
        cache().erase(path);
    };
    std::shared_ptr<const Machine> next;
    try {
        next = std::make_shared<const Machine>(rebuildMachine(doc, base, edited));
    } catch (const MachineError& e) {
        // The change would break a rule of the file: refused as a whole, nothing written.
        forget();
        updateFailure() = "change refused, it would leave " + e.where + ": " + e.reason;
        std::fprintf(stderr, "vexa: %s\n", updateFailure().c_str());
        return kErrRefused;
    }
    removeStaleTemporaries(path);
    Identity identity;
    FileWatch watch;
    std::string error;
    FileText text = renderMachine(*next);
    if (!replaceFile(path, text.view(), identity, watch, error)) {
        forget();
        std::fprintf(stderr, "vexa: %s\n", error.c_str());
        updateFailure() = error;
        return kErrSave;
    }
    auto s = std::make_shared<Snapshot>();
    s->path = path;
    s->machine = std::move(next);
    std::lock_guard guard(cacheMutex());
    cache()[path] = {identity, std::make_shared<const FileText>(std::move(text)), false, s,
                     std::move(watch)};
    after = s;
    return 0;
}

bool writeSampleMachine(std::string& error) {
    return writeSample(machinePath(), false, error);
}

std::uint64_t machineFileReads() {
    std::lock_guard guard(cacheMutex());
    return readCount();
}

std::uint64_t machineFileTextReads() {
    std::lock_guard guard(cacheMutex());
    return textReadCount();
}

std::uint64_t machineFileStats() {
    std::lock_guard guard(cacheMutex());
    return statCount();
}

} // namespace vexa::detail
