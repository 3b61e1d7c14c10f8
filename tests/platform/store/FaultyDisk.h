/*
 * Puts itself between SQLite and the real file system by registering a copy of the default
 * sqlite3_vfs with its own xOpen. Open lays a File header before the real file's bytes, and the
 * static callbacks use that header to find the disk and the real methods. A callback then either
 * answers with the chosen fault or forwards the call. Connections have to be opened after
 * construction and closed before destruction, because SQLite and the open files keep pointers into
 * this object.
 */
#pragma once
// A disk that fails on demand, for tests: while it lives it is SQLite's default file system, a thin wrapper
// of the real one. Failing writes stand for a full or read-only disk (tests run as root, where permissions do
// not stop writes); failing growth of the WAL index (-shm) for a full disk at open; failing to create files
// for a read-only folder.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

class FaultyDisk {
public:
    // The first three are SQLite result codes, and SQLITE_OK lets the call through, so a default
    // Faults breaks nothing.
    struct Faults {
        int writes = SQLITE_OK;     // xWrite, xTruncate and xSync answer this
        int shmGrowth = SQLITE_OK;  // growing the WAL index answers this
        int creates = SQLITE_OK;    // opening a file that does not exist yet answers this
        int osError = 0;            // errno left by a failure, as the real call would
    };
    // Creating files still works here: an empty file may appear, but writing to it answers
    // SQLITE_FULL.
    static constexpr Faults kFull{SQLITE_FULL, SQLITE_IOERR_SHMSIZE, SQLITE_OK, ENOSPC};
    // Files that already exist can still be opened and written; only new ones are refused.
    static constexpr Faults kReadOnlyFolder{SQLITE_OK, SQLITE_OK, SQLITE_CANTOPEN, EACCES};

    // The default is looked up before this disk registers, or the lookup could return the wrapper
    // itself. Copying the whole struct keeps the calls that are not about an open file, such as
    // deleting, with the real implementation.
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty-disk";
        // SQLite allocates this many bytes per open file, so it has to cover the header and
        // whatever the real file system needs behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        // The 1 makes it the default, so code that opens a database without naming a file system
        // gets this one.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Takes vfs_ out of SQLite's list before its memory goes, then makes the real one the default
    // again, since unregistering the default leaves SQLite to pick a successor arbitrarily.
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // A copy's pAppData would still point at the first object, and SQLite knows vfs_ by its
    // address.
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Faults are looked up on each call, so this also reaches files that are already open.
    void Fail(Faults faults) { faults_ = faults; }
    // Clears the faults but leaves the sync count running; compare Syncs before and after to count
    // over a stretch.
    void Heal() { faults_ = {}; }
    int Syncs() const { return syncs_; }  // successful xSync calls so far

private:
    // The real file lives right after this header, in the space SQLite gives us (szOsFile).
    struct File {
        // Has to stay first: SQLite hands out sqlite3_file pointers, and Of casts them straight to
        // File.
        sqlite3_file base;
        FaultyDisk* disk;
        sqlite3_file* real;
    };

    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }
    static const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }
    static const Faults& FaultsOf(sqlite3_file* f) { return Of(f)->disk->faults_; }
    static int Fault(int rc, const Faults& faults) {
        errno = faults.osError;
        return rc;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
        File* f = Of(file);
        f->disk = disk;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // Stays null on the early return below, which tells SQLite that there is nothing to close.
        f->base.pMethods = nullptr;
        const Faults& faults = disk->faults_;
        // SQLite passes the create flag for existing databases too, so the flag alone is not
        // enough. Under kReadOnlyFolder a database that is there opens, while a -wal file not
        // there yet is refused. A null name, used for temporary files, passes.
        if (faults.creates != SQLITE_OK && (flags & SQLITE_OPEN_CREATE) && name && access(name, F_OK) != 0)
            return Fault(faults.creates, faults);
        // The real xOpen gets its own vfs, not the copy, whose pAppData now points at this object.
        int rc = disk->real_->xOpen(disk->real_, name, f->real, flags, outFlags);
        // SQLite closes a file whose methods are set, even after a failed open.
        const sqlite3_io_methods* real = f->real->pMethods;
        // The methods are read after xOpen because that call sets them. A real file without
        // xShmMap gets the table with null entries: SQLite checks that entry to learn whether WAL
        // is possible, and a wrapper there would call a null pointer.
        f->base.pMethods = !real ? nullptr : real->xShmMap ? &kMethods : &kMethodsWithoutShm;
        return rc;
    }

    // Closes the real file only; the memory of both parts belongs to SQLite.
    static int Close(sqlite3_file* f) { return M(f)->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        return M(f)->xRead(Real(f), buf, n, at);
    }
    // A refused write returns before the real file is touched, so the contents stay as they were.
    static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        if (FaultsOf(f).writes != SQLITE_OK) return Fault(FaultsOf(f).writes, FaultsOf(f));
        return M(f)->xWrite(Real(f), buf, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (FaultsOf(f).writes != SQLITE_OK) return Fault(FaultsOf(f).writes, FaultsOf(f));
        return M(f)->xTruncate(Real(f), size);
    }
    // A refused sync returns ahead of the count, and a real one that fails is not counted either.
    static int Sync(sqlite3_file* f, int flags) {
        if (FaultsOf(f).writes != SQLITE_OK) return Fault(FaultsOf(f).writes, FaultsOf(f));
        int rc = M(f)->xSync(Real(f), flags);
        if (rc == SQLITE_OK) ++Of(f)->disk->syncs_;
        return rc;
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return M(f)->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return M(f)->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(Real(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return M(f)->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); }
    // With extend at 0 SQLite only maps what is already there, so an index that has grown stays
    // usable while the disk is full.
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (extend && FaultsOf(f).shmGrowth != SQLITE_OK) return Fault(FaultsOf(f).shmGrowth, FaultsOf(f));
        return M(f)->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return M(f)->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return M(f)->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return M(f)->xFetch(Real(f), at, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f)->xUnfetch(Real(f), at, p); }

    // Version 3 promises SQLite the WAL index calls and xFetch/xUnfetch, so the real file needs
    // them as well. Entries are matched by position and must keep the order of sqlite3_io_methods.
    static constexpr sqlite3_io_methods kMethods = {3,
                                                    &Close,
                                                    &Read,
                                                    &Write,
                                                    &Truncate,
                                                    &Sync,
                                                    &FileSize,
                                                    &Lock,
                                                    &Unlock,
                                                    &CheckReservedLock,
                                                    &FileControl,
                                                    &SectorSize,
                                                    &DeviceCharacteristics,
                                                    &ShmMap,
                                                    &ShmLock,
                                                    &ShmBarrier,
                                                    &ShmUnmap,
                                                    &Fetch,
                                                    &Unfetch};

    // Files opened without locking (immutable ones) have no WAL index.
    static constexpr sqlite3_io_methods kMethodsWithoutShm = {3,
                                                              &Close,
                                                              &Read,
                                                              &Write,
                                                              &Truncate,
                                                              &Sync,
                                                              &FileSize,
                                                              &Lock,
                                                              &Unlock,
                                                              &CheckReservedLock,
                                                              &FileControl,
                                                              &SectorSize,
                                                              &DeviceCharacteristics,
                                                              nullptr,
                                                              nullptr,
                                                              nullptr,
                                                              nullptr,
                                                              &Fetch,
                                                              &Unfetch};

    // Belongs to SQLite and is never freed here.
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Faults faults_;
    int syncs_ = 0;
};
