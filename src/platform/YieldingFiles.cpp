/*
 * Wraps the system's default SQLite VFS: each call forwards to gSystem. Open puts the system's
 * file right after a small File header in the block SQLite gives it. Reads and writes take a turn
 * first, and syncs and deletes run through Aside. VfsName registers the VFS once and stores the
 * turns in gTurns, which every file and connection shares.
 */
#include "platform/YieldingFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <system_error>

namespace YieldingFiles {

namespace {

// Set by Register before any file opens.
sqlite3_vfs* gSystem = nullptr;  // the system's own VFS, which does the work
Turns gTurns{};

// One open file: the system VFS's file follows it in the same block.
struct File {
    // First, so SQLite's sqlite3_file pointer can be cast to File.
    sqlite3_file base;
    // Points into the same block, just past this struct.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
const sqlite3_io_methods& Methods(sqlite3_file* file) { return *Real(file)->pMethods; }

int Close(sqlite3_file* file) { return Methods(file).xClose(Real(file)); }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // turnIfDue never raises, so no exception passes through SQLite's C frames.
    gTurns.turnIfDue();
    return Methods(file).xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    gTurns.turnIfDue();
    return Methods(file).xWrite(Real(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Methods(file).xTruncate(Real(file), size); }

// What may keep the system a while (a sync of a large commit to the disk, the removal of a large
// journal) runs on another thread while the thread that asked takes its turns. Nothing else touches
// the file meanwhile: the thread that waits runs no statement in its turns. The system's error
// number, which tells a full disk, comes back with the result.
template <class Call>
int Aside(Call call) {
    if (!gTurns.yielding()) return call();
    std::future<std::pair<int, int>> done;
    try {
        // The lambda holds call by reference, which stays valid because this function returns only
        // after the future is ready.
        done = std::async(std::launch::async, [&call] {
            const int rc = call();
            // errno belongs to each thread, so the worker's value comes back with the result and
            // is set on the asking thread.
            return std::make_pair(rc, errno);
        });
    } catch (const std::system_error&) {
        // When no thread can be started, the call runs here without turns.
        return call();
    }
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) gTurns.turnIfDue();
    const auto [rc, error] = done.get();
    errno = error;
    return rc;
}

int Sync(sqlite3_file* file, int flags) {
    return Aside([&] { return Methods(file).xSync(Real(file), flags); });
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Methods(file).xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Methods(file).xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Methods(file).xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return Methods(file).xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return Methods(file).xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return Methods(file).xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Methods(file).xDeviceCharacteristics(Real(file)); }

int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    // Shared-memory methods exist only from io_methods version 2. A version 1 file cannot map or
    // lock, has no barrier and always unmaps.
    if (Methods(file).iVersion < 2) return SQLITE_IOERR;
    return Methods(file).xShmMap(Real(file), page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    if (Methods(file).iVersion < 2) return SQLITE_IOERR;
    return Methods(file).xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    if (Methods(file).iVersion >= 2) Methods(file).xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    if (Methods(file).iVersion < 2) return SQLITE_OK;
    return Methods(file).xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    // A null page tells SQLite to read the page through xRead instead.
    if (Methods(file).iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return Methods(file).xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    if (Methods(file).iVersion < 3) return SQLITE_OK;
    return Methods(file).xUnfetch(Real(file), offset, page);
}

// Version 3 promises every method, so each wrapper checks the real file's version before calling a
// method it may lack.
const sqlite3_io_methods kMethods = {.iVersion = 3,
                                     .xClose = Close,
                                     .xRead = Read,
                                     .xWrite = Write,
                                     .xTruncate = Truncate,
                                     .xSync = Sync,
                                     .xFileSize = FileSize,
                                     .xLock = Lock,
                                     .xUnlock = Unlock,
                                     .xCheckReservedLock = CheckReservedLock,
                                     .xFileControl = FileControl,
                                     .xSectorSize = SectorSize,
                                     .xDeviceCharacteristics = DeviceCharacteristics,
                                     .xShmMap = ShmMap,
                                     .xShmLock = ShmLock,
                                     .xShmBarrier = ShmBarrier,
                                     .xShmUnmap = ShmUnmap,
                                     .xFetch = Fetch,
                                     .xUnfetch = Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<File*>(file);
    // The system's file starts right after File, in the extra bytes set at registration.
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    const int rc = gSystem->xOpen(gSystem, name, own->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even where the open failed.
    own->base.pMethods = own->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // Removing a large journal can take a while, so it runs through Aside.
    return Aside([&] { return gSystem->xDelete(gSystem, name, syncDir); });
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gSystem->xAccess(gSystem, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return gSystem->xFullPathname(gSystem, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gSystem->xDlOpen(gSystem, name); }
void DlError(sqlite3_vfs*, int size, char* out) { gSystem->xDlError(gSystem, size, out); }
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return gSystem->xDlSym(gSystem, library, symbol);
}
void DlClose(sqlite3_vfs*, void* library) { gSystem->xDlClose(gSystem, library); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gSystem->xRandomness(gSystem, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return gSystem->xSleep(gSystem, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return gSystem->xCurrentTime(gSystem, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return gSystem->xGetLastError(gSystem, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gSystem->xCurrentTimeInt64(gSystem, out); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return gSystem->xSetSystemCall(gSystem, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return gSystem->xGetSystemCall(gSystem, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return gSystem->xNextSystemCall(gSystem, name); }

sqlite3_vfs* Register() {
    static sqlite3_vfs vfs{};
    gSystem = sqlite3_vfs_find(nullptr);
    // Capped at 3, the highest level filled here; a system VFS of a lower level keeps it, so
    // SQLite calls none of the later methods.
    vfs.iVersion = std::min(3, gSystem->iVersion);
    // Room for both: File is two pointers, 16 bytes on a 64-bit build, so a system file of N bytes
    // gives 16 + N.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + gSystem->szOsFile;
    vfs.mxPathname = gSystem->mxPathname;
    vfs.zName = "kelvo-yielding";
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    vfs.xSetSystemCall = SetSystemCall;
    vfs.xGetSystemCall = GetSystemCall;
    vfs.xNextSystemCall = NextSystemCall;
    // Not made the default; connections open with it by name.
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

}  // namespace

const char* VfsName(Turns turns) {
    // Runs once, so only the first call's turns are kept, and later calls' turns are ignored.
    static const sqlite3_vfs* registered = [&] {
        gTurns = turns;
        return Register();
    }();
    return registered->zName;
}

}  // namespace YieldingFiles
