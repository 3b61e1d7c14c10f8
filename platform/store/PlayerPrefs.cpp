#include "platform/store/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "platform/os/Debug.h"

namespace fs = std::filesystem;

namespace {

// Stored in the type column; the numbers are part of the file format.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// Keys and texts are raw bytes, stored as blobs so no text conversion or collation ever touches them.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kPut =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kGetAll = "SELECT key, type, value FROM prefs";
constexpr const char* kGetAllBackwards = "SELECT key, type, value FROM prefs ORDER BY key DESC";
constexpr const char* kHasPrefs = "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";
// The write made at every open to learn whether saving works; a table of its own, so no key ever shows it.
constexpr const char* kProbeSchema =
    "CREATE TABLE IF NOT EXISTS probe(id INTEGER PRIMARY KEY CHECK(id = 1), opens INTEGER NOT NULL)";
constexpr const char* kProbeWrite =
    "INSERT INTO probe(id, opens) VALUES(1, 1) ON CONFLICT(id) DO UPDATE SET opens = opens + 1";

// A backup tool or a shell holding the write lock usually lets go within this; longer counts as a failure.
constexpr int kBusyMilliseconds = 2000;
// Bounds what a damaged record can make a reader allocate; no preference comes near it. (The writer keeps
// SQLite's own limit, so the game's values are never refused.)
constexpr int kMaxValueBytes = 16 << 20;
// Bounds salvage of a damaged file whose pages point at each other: far beyond any real store.
constexpr size_t kMaxSalvagedRows = 200000;
constexpr int kSalvageBudget = 100000;  // progress callbacks of 1000 instructions each

// Log lines must stay one readable line whatever bytes a key holds.
std::string Printable(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

// SQLite's own messages quote the file, so a damaged one can put a line break or a terminal escape in them.
void Log(const std::string& line) {
    Debug::Log("PlayerPrefs: " + EchoText(line, 2000));
}

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs a statement that may return rows; collects the first column of each.
int Exec(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows) continue;
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows->push_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A null pointer binds NULL, so empty byte strings need a zero-length blob instead.
int BindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
    if (bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
    return sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool SameValue(const PlayerPrefs::Entry& a, const PlayerPrefs::Entry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PlayerPrefs::Entry::Type::Int:
            return a.i == b.i;
        case PlayerPrefs::Entry::Type::Float:
            // Bitwise, so 0 and -0 differ and a NaN equals itself.
            return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case PlayerPrefs::Entry::Type::String:
            return a.s == b.s;
    }
    return false;
}

// Reads a (key, type, value) row; nullopt for a row we did not write.
std::optional<PlayerPrefs::Entry> DecodeRow(sqlite3_stmt* stmt) {
    PlayerPrefs::Entry e;
    int storage = sqlite3_column_type(stmt, 2);
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return std::nullopt;
    switch (sqlite3_column_int64(stmt, 1)) {
        case kInt: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            e.type = PlayerPrefs::Entry::Type::Int;
            e.i = static_cast<int>(v);
            break;
        }
        case kFloat:
            e.type = PlayerPrefs::Entry::Type::Float;
            // SQLite keeps a NaN as NULL.
            if (storage == SQLITE_NULL) {
                e.f = std::numeric_limits<float>::quiet_NaN();
            } else if (storage == SQLITE_FLOAT) {
                e.f = static_cast<float>(sqlite3_column_double(stmt, 2));
            } else {
                return std::nullopt;
            }
            break;
        case kString:
            if (storage != SQLITE_BLOB && storage != SQLITE_TEXT) return std::nullopt;
            e.type = PlayerPrefs::Entry::Type::String;
            e.s = ColumnBytes(stmt, 2);
            break;
        default:
            return std::nullopt;
    }
    e.key = ColumnBytes(stmt, 0);
    return e;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What went wrong, in the player's words.
std::string Describe(int rc, int systemErrno, const std::string& dir) {
    int primary = rc & 0xff;
    // SQLite's last OS error can be stale; it only explains I/O and open failures.
    int err = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ? systemErrno : 0;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return "the disk is full";
    if (err == EROFS) return "the disk is read-only";
    // The error is often too vague (a -wal that cannot be made); the disk itself may say why.
    struct statvfs disk {};
    bool denied = primary == SQLITE_READONLY || primary == SQLITE_PERM || err == EACCES || err == EPERM;
    if ((denied || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) &&
        statvfs(dir.c_str(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) return "the disk is read-only";
        if (disk.f_bavail == 0) return "the disk is full";
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "the save file is in use by another program";
    if (IsDamage(rc)) return "the save file is damaged";
    if (primary == SQLITE_NOMEM) return "the device is out of memory";
    // The store itself opened, so a file that could not be made next to it (its -wal, -shm) is the folder's.
    bool folder = (primary == SQLITE_CANTOPEN && denied) || rc == SQLITE_READONLY_DIRECTORY;
    if (folder || (denied && access(dir.c_str(), W_OK) != 0)) return "the data folder cannot be written";
    if (denied) return "the save file is read-only";
    if (primary == SQLITE_CANTOPEN) return "the save file cannot be opened";
    return "the save file cannot be written";
}

// A failed SQLite call, captured before a rollback overwrites the connection's error.
struct Failure {
    int rc = SQLITE_OK;
    int systemErrno = 0;
    std::string message;
};

Failure FailureOf(sqlite3* db, int rc) {
    return {rc, db ? sqlite3_system_errno(db) : 0, ErrorOf(db)};
}

// Ends a transaction that failed; nothing of it stays.
Failure RollBack(sqlite3* db, int rc) {
    Failure f = FailureOf(db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return f;
}

// Runs the statements as one transaction.
Failure ExecTransaction(sqlite3* db, std::initializer_list<const char*> statements) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    for (const char* sql : statements)
        if (rc == SQLITE_OK) rc = Exec(db, sql);
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    return rc == SQLITE_OK ? Failure{} : RollBack(db, rc);
}

void Configure(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);
}

std::string UriPath(const std::string& file) {
    std::string out;
    for (unsigned char c : file) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Opens a file for reading without writing to it, its WAL or anything else next to it when there is no WAL to
// replay. With a WAL it needs its index (-shm); when that cannot be made (a full disk, a read-only folder)
// the main file alone is read and *walSkipped says so. `lenient` reads what it can of a damaged file: one
// shorter than its header says (cut off), one with schema rows that do not parse.
int OpenReader(const std::string& file, Db* out, bool* walSkipped, bool lenient = false) {
    auto configure = [lenient](sqlite3* db) {
        Configure(db);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
        // Safe here: a reader never writes.
        if (lenient) sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
    };
    // Opens read-only and reads the schema, so a file that is not a database fails here.
    auto open = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, nullptr);
        out->reset(db);
        if (db) configure(db);
        if (rc == SQLITE_OK) rc = Exec(db, "SELECT count(*) FROM sqlite_schema");
        return rc;
    };
    *walSkipped = false;
    std::error_code ec;
    auto walSize = fs::file_size(file + "-wal", ec);
    if (!ec && walSize > 0) {
        int rc = open(file, 0);
        if (rc == SQLITE_OK || IsDamage(rc)) return rc;
        out->reset();
        *walSkipped = true;
    }
    // immutable: no locks and no -shm, so nothing is created; safe because without a WAL no writer is live.
    return open("file:" + UriPath(file) + "?immutable=1", SQLITE_OPEN_URI);
}

bool HasPrefsTable(sqlite3* db) {
    std::vector<std::string> rows;
    return Exec(db, kHasPrefs, &rows) == SQLITE_OK && !rows.empty();
}

enum class Health { Sound, Damaged, Unknown };

// The full check: SQLite's integrity check (it sees keys out of order, which a quick check misses) and our
// table's shape. Reads only.
Health Inspect(const std::string& file, std::string* reason) {
    // Bytes 18 and 19 of the header name the file format needed to write and to read it. A later one than
    // SQLite knows reads well enough but never takes a write again: no save would ever reach the disk.
    char header[20] = {};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    const size_t got = in ? std::fread(header, 1, sizeof header, in) : 0;
    if (in) std::fclose(in);
    if (got == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0 &&
        (static_cast<unsigned char>(header[18]) > 2 || static_cast<unsigned char>(header[19]) > 2)) {
        *reason = "its header asks for a newer file format (write " +
                  std::to_string(static_cast<unsigned char>(header[18])) + ", read " +
                  std::to_string(static_cast<unsigned char>(header[19])) + "), so it could not be saved";
        return Health::Damaged;
    }
    Db db;
    bool walSkipped = false;
    int rc = OpenReader(file, &db, &walSkipped);
    std::vector<std::string> rows;
    if (rc == SQLITE_OK) rc = Exec(db.get(), "PRAGMA integrity_check", &rows);
    if (rc != SQLITE_OK) {
        *reason = ErrorOf(db.get());
        return IsDamage(rc) ? Health::Damaged : Health::Unknown;
    }
    if (rows.size() != 1 || rows[0] != "ok") {
        *reason = "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return Health::Damaged;
    }
    if (!HasPrefsTable(db.get())) return Health::Sound;  // an empty database: the store starts in it
    for (const char* sql : {kGetAll, kPut}) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            *reason = "not a preferences store: " + ErrorOf(db.get());
            return Health::Damaged;
        }
    }
    return Health::Sound;
}

struct Salvage {
    std::vector<PlayerPrefs::Entry> rows;  // one per key, sorted
    int unreadable = 0;
    std::vector<std::string> duplicates;  // keys found in more than one row
    bool incomplete = false;              // a scan stopped on damage
};

// Steps a (key, type, value) scan; stops at the end, an error or once `stop` says so.
int Scan(sqlite3* db, const char* sql, std::vector<PlayerPrefs::Entry>* rows, int* unreadable,
         const std::function<bool(const std::string& key)>& stop) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while (rows->size() < kMaxSalvagedRows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::optional<PlayerPrefs::Entry> e = DecodeRow(stmt);
        if (!e) {
            ++*unreadable;
            continue;
        }
        if (stop(e->key)) break;
        rows->push_back(std::move(*e));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Every decodable row of a damaged copy. A scan from each end gets past one damaged stretch of pages; of two
// rows with one key (a damaged key can take another's name) the later in key order wins.
Salvage SalvageRows(const std::string& copy) {
    Salvage out;
    Db db;
    bool walSkipped = false;
    if (OpenReader(copy, &db, &walSkipped, true) != SQLITE_OK) {
        out.incomplete = true;
        return out;
    }
    int budget = kSalvageBudget;
    sqlite3_progress_handler(
        db.get(), 1000, [](void* left) { return --*static_cast<int*>(left) < 0 ? 1 : 0; }, &budget);
    std::vector<PlayerPrefs::Entry> forward, backward;
    int rc = Scan(db.get(), kGetAll, &forward, &out.unreadable, [](const std::string&) { return false; });
    if (rc != SQLITE_OK) {
        out.incomplete = true;
        bool any = !forward.empty();
        std::string last = any ? forward.back().key : std::string();
        Scan(db.get(), kGetAllBackwards, &backward, &out.unreadable,
             [&](const std::string& key) { return any && key <= last; });
    }
    forward.insert(forward.end(), std::make_move_iterator(backward.rbegin()),
                   std::make_move_iterator(backward.rend()));
    std::map<std::string, PlayerPrefs::Entry> byKey;
    for (PlayerPrefs::Entry& e : forward) {
        auto [it, fresh] = byKey.try_emplace(e.key, e);
        if (!fresh) {
            out.duplicates.push_back(e.key);
            it->second = std::move(e);
        }
    }
    for (auto& kv : byKey) out.rows.push_back(std::move(kv.second));
    return out;
}

// What belongs to a store file: a journal left by a crash is played into whatever file next has its name.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};
// The fresh store a salvage fills before it takes the damaged file's name.
constexpr const char* kSalvagedSuffix = ".salvaged";

// A rename or a new link is on disk once the folder is. A file system that cannot sync a folder says EINVAL.
void SyncFolder(const std::string& file) {
    const std::string folder = fs::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat x {
    }, y{};
    return ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

bool AnyExists(const std::string& file) {
    std::error_code ec;
    for (const char* suffix : kCompanions)
        if (fs::exists(fs::symlink_status(file + suffix, ec))) return true;
    return false;
}

// A second name for the file; a synced copy where the file system has no hard links.
bool LinkOrCopy(const std::string& from, const std::string& to, std::string* error) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST) {
        *error = std::strerror(errno);
        return false;
    }
    const std::string partial = to + ".partial";
    std::error_code ec;
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
    int fd = ec ? -1 : ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    if (fd >= 0) ::close(fd);
    if (synced) fs::rename(partial, to, ec);
    if (ec || !synced) {
        *error = ec ? ec.message() : std::string(std::strerror(errno));
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

void RemoveStore(const std::string& file) {
    std::error_code ec;
    for (const char* suffix : kCompanions)
        if (*suffix) fs::remove(file + suffix, ec);
    fs::remove(file, ec);
}

// Binds and steps the prepared kPut for one entry.
int PutRow(sqlite3_stmt* put, const PlayerPrefs::Entry& e) {
    using Type = PlayerPrefs::Entry::Type;
    int rc = BindBytes(put, 1, e.key);
    if (rc == SQLITE_OK) {
        switch (e.type) {
            case Type::Int:
                rc = sqlite3_bind_int(put, 2, kInt);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int(put, 3, e.i);
                break;
            case Type::Float:
                rc = sqlite3_bind_int(put, 2, kFloat);
                if (rc == SQLITE_OK) rc = sqlite3_bind_double(put, 3, static_cast<double>(e.f));
                break;
            case Type::String:
                rc = sqlite3_bind_int(put, 2, kString);
                if (rc == SQLITE_OK) rc = BindBytes(put, 3, e.s);
                break;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(put);
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A store file holding exactly `rows`, written and synced in one commit with no journal left beside it.
Failure WriteStore(const std::string& file, const std::vector<PlayerPrefs::Entry>& rows) {
    RemoveStore(file);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc == SQLITE_OK) {
        Configure(raw);
        rc = Exec(raw, "PRAGMA journal_mode=DELETE");
    }
    if (rc == SQLITE_OK) rc = Exec(raw, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = Exec(raw, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(raw, kSchema);
    sqlite3_stmt* put = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(raw, kPut, -1, &put, nullptr);
    for (size_t n = 0; rc == SQLITE_OK && n < rows.size(); ++n) rc = PutRow(put, rows[n]);
    sqlite3_finalize(put);
    if (rc == SQLITE_OK) rc = Exec(raw, "COMMIT");
    Failure f = rc == SQLITE_OK ? Failure{} : RollBack(raw, rc);
    if (db) rc = sqlite3_close(db.release());
    if (f.rc == SQLITE_OK && rc != SQLITE_OK) f = {rc, 0, "cannot close " + file};
    if (f.rc != SQLITE_OK) RemoveStore(file);
    return f;
}

}  // namespace

struct PlayerPrefs::Impl {
    // Memory: the caller asked for no file. Writer: a connection that can save (or could not at its last
    // write). Reader: the file could only be opened for reading; each save first tries to open it for
    // writing. Lost: the file is unusable; the run is served from memory and cannot save.
    enum class Mode { Memory, Writer, Reader, Lost };

    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    Mode mode = Mode::Memory;
    std::string dir;
    std::string path;
    std::map<std::string, Entry, std::less<>> cache;
    std::set<std::string, std::less<>> pending;  // keys whose cached value is not in the file yet
    int depth = 0;                               // live Transaction scopes
    Journal journal = Journal::WriteAhead;
    std::function<void()> onCommit;
    bool canSave = true;
    std::string problem;
    std::string salvageNote;

    ~Impl() {
        if (!pending.empty()) Flush();
        if (!pending.empty() && mode != Mode::Lost)
            Log(std::to_string(pending.size()) + " change(s) never reached " + path + " and are lost");
        Close();
    }

    void Close() {
        sqlite3_finalize(put);
        put = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void Adopt(Db connection) {
        Close();
        db = connection.release();
    }

    int PreparePut() {
        if (put) return SQLITE_OK;
        return sqlite3_prepare_v3(db, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr);
    }

    // Opens the file for writing and proves it with a committed write. On failure `reads` tells whether the
    // connection got as far as reading the file (it is then kept in `out` for serving the run).
    Failure OpenWriter(Db* out, bool* reads) {
        *reads = false;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        out->reset(raw);
        if (rc != SQLITE_OK) return FailureOf(raw, rc);
        Configure(raw);
        // The first read of the header happens here, so a file that is not a database fails now.
        std::vector<std::string> mode;
        const bool wal = journal == Journal::WriteAhead;
        if ((rc = Exec(raw, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", &mode)) !=
            SQLITE_OK)
            return FailureOf(raw, rc);
        if (mode.empty() || mode[0] != (wal ? "wal" : "delete"))
            Log(std::string(wal ? "WAL" : "rollback") + " journal unavailable for " + path + "; using " +
                (mode.empty() ? "?" : mode[0]));
        if ((rc = Exec(raw, "PRAGMA synchronous=FULL")) != SQLITE_OK) return FailureOf(raw, rc);
        *reads = true;
        return ExecTransaction(raw, {kSchema, kProbeSchema, kProbeWrite});
    }

    void CannotSave(const Failure& f, const std::string& what) {
        std::string why = Describe(f.rc, f.systemErrno, dir);
        if (canSave || why != problem)
            Log(what + " (" + f.message + "): " + why + "; changes are kept in memory and retried");
        canSave = false;
        problem = why;
    }

    // Writes every pending key in one transaction. On failure they stay pending and are retried with the
    // next write.
    bool Flush() {
        if (pending.empty()) return true;
        if (!db) {
            // Only a plain map: nowhere to save, nothing to retry.
            pending.clear();
            return mode == Mode::Memory;
        }
        if (mode == Mode::Reader && !Reconnect()) return false;
        int rc = Exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK && !put && (rc = Exec(db, kSchema)) == SQLITE_OK) rc = PreparePut();
        for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) rc = Put(cache.at(*it));
        if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            CannotSave(RollBack(db, rc),
                       "could not save " + std::to_string(pending.size()) + " change(s) to " + path);
            return false;
        }
        size_t saved = pending.size();
        pending.clear();
        if (onCommit) onCommit();
        if (!canSave && mode == Mode::Writer) {
            Log("saving to " + path + " works again; wrote " + std::to_string(saved) + " kept change(s)");
            canSave = true;
            problem.clear();
        }
        return true;
    }

    // From reading only to writing, once the file can be written (space freed, permissions fixed).
    bool Reconnect() {
        Db writer;
        bool reads = false;
        Failure f = OpenWriter(&writer, &reads);
        if (f.rc == SQLITE_OK) {
            Adopt(std::move(writer));
            mode = Mode::Writer;
            return true;
        }
        CannotSave(f, "still cannot write " + path);
        return false;
    }

    int Put(const Entry& e) { return PutRow(put, e); }

    // Reads every row into the cache; false when the file could not be read to the end.
    bool Load() {
        std::vector<std::string> tables;
        int rc = Exec(db, kHasPrefs, &tables);
        if (rc == SQLITE_OK && tables.empty()) return true;  // a new file
        sqlite3_stmt* stmt = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kGetAll, -1, &stmt, nullptr);
        int skipped = 0;
        while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::optional<Entry> e = DecodeRow(stmt);
            if (!e) {
                ++skipped;
                continue;
            }
            std::string key = e->key;
            cache[std::move(key)] = std::move(*e);
        }
        sqlite3_finalize(stmt);
        if (skipped > 0) Log("ignored " + std::to_string(skipped) + " unreadable row(s) in " + path);
        if (rc == SQLITE_DONE) return true;
        Log("could not read all of " + path + " (" + ErrorOf(db) + ")");
        return false;
    }

    void OpenMemory() {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        Db memory(raw);
        if (rc == SQLITE_OK) rc = Exec(raw, kSchema);
        if (rc == SQLITE_OK) {
            Adopt(std::move(memory));
            rc = PreparePut();
        }
        // Without SQLite at all the map alone still serves the run.
        if (rc != SQLITE_OK) {
            Log("in-memory database unavailable (" + ErrorOf(raw ? raw : db) + "); using a plain map");
            Close();
        }
    }

    // The file is unusable: this run is served from memory, starting from `rows`, and reports that it cannot
    // save.
    void Lose(const std::string& why, std::vector<Entry> rows) {
        Log("keeping preferences in memory for this run");
        mode = Mode::Lost;
        canSave = false;
        problem = why;
        path.clear();
        OpenMemory();
        for (Entry& e : rows) {
            std::string key = e.key;
            cache[std::move(key)] = std::move(e);
        }
    }

    // Keeps the damaged file and its journals for inspection under a free name, as hard links (a copy where
    // the file system has none), leaving the file itself in place; never deletes anything. A name whose
    // main file already is this very file is taken again: an earlier start stopped while salvaging it.
    bool KeepAside(const std::string& file, std::string* target) {
        std::error_code ec;
        for (int n = 1; n < 1000; ++n) {
            const std::string candidate = file + ".corrupt-" + std::to_string(n);
            const bool again = SameFile(file, candidate);
            if (!again && AnyExists(candidate)) continue;
            // Taken again, each journal already there must be this file's own, or its changes would be lost
            // (an index, -shm, holds none).
            bool clash = false;
            for (const char* suffix : kCompanions)
                clash = clash ||
                        (std::strcmp(suffix, "-shm") != 0 && fs::exists(file + suffix, ec) &&
                         fs::exists(candidate + suffix, ec) && !SameFile(file + suffix, candidate + suffix));
            if (clash) continue;
            for (const char* suffix : kCompanions) {
                const std::string from = file + suffix, to = candidate + suffix;
                if (!fs::exists(from, ec) || fs::exists(to, ec)) continue;
                std::string error;
                if (!LinkOrCopy(from, to, &error)) {
                    Log("cannot keep " + from + " aside (" + error + ")");
                    return false;
                }
            }
            SyncFolder(file);
            *target = candidate;
            return true;
        }
        Log("too many damaged copies next to " + file);
        return false;
    }

    // Salvages the damaged file into a fresh store that takes its name in one rename, once the damaged file
    // and its journals are kept aside: a kill at any moment leaves either the damaged file, salvaged again
    // at the next start, or the salvaged store, never neither. "" when the store was replaced; else what
    // stopped it, the file left as it was and its readable keys in *salvage for this run.
    std::string Repair(const std::string& reason, Salvage* salvage) {
        std::string copy;
        const bool kept = KeepAside(path, &copy);
        *salvage = SalvageRows(kept ? copy : path);
        std::string line = path + " is damaged (" + reason + "); " +
                           (kept ? "kept it as " + copy + " and salvaged " : "cannot move it aside; read ") +
                           std::to_string(salvage->rows.size()) + " readable key(s)";
        if (salvage->unreadable > 0)
            line += "; " + std::to_string(salvage->unreadable) + " unreadable row(s) left";
        if (!salvage->duplicates.empty()) {
            line += "; kept the later row of each key found twice:";
            size_t shown = std::min<size_t>(salvage->duplicates.size(), 5);
            for (size_t n = 0; n < shown; ++n) line += " " + Printable(salvage->duplicates[n]);
            if (shown < salvage->duplicates.size()) line += " ...";
        }
        if (salvage->incomplete) line += "; part of it could not be read";
        Log(line);
        const size_t rows = salvage->rows.size();
        if (rows == 0 && (salvage->incomplete || salvage->unreadable > 0))
            salvageNote = "Nothing in it could be read; the game starts afresh";
        else if (salvage->incomplete || salvage->unreadable > 0 || !salvage->duplicates.empty())
            salvageNote = "Kept " + std::to_string(rows) + " saved value" + (rows == 1 ? "" : "s") +
                          "; the rest could not be read";
        if (!kept) return "the save file is damaged";
        const std::string fresh = path + kSalvagedSuffix;
        Failure f = WriteStore(fresh, salvage->rows);
        std::error_code ec;
        // A journal left beside the new file would be played into it.
        for (const char* suffix : kCompanions)
            if (*suffix && f.rc == SQLITE_OK && fs::exists(path + suffix, ec) &&
                !fs::remove(path + suffix, ec))
                f = {SQLITE_IOERR, ec.value(), "cannot remove " + path + suffix + ": " + ec.message()};
        if (f.rc == SQLITE_OK) {
            fs::rename(fresh, path, ec);
            if (ec) f = {SQLITE_IOERR, ec.value(), "cannot rename " + fresh + ": " + ec.message()};
        }
        if (f.rc != SQLITE_OK) {
            Log("cannot replace " + path + " with its salvaged keys (" + f.message + ")");
            RemoveStore(fresh);
            return Describe(f.rc, f.systemErrno, dir);
        }
        SyncFolder(path);
        return "";
    }

    // An earlier start that stopped between setting a damaged file aside and filling the fresh store left
    // it empty: the newest damaged copy beside it holds the keys.
    void TakeKeysOfAnInterruptedSalvage() {
        std::error_code ec;
        const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
        int newest = 0;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string digits = name.substr(prefix.size());
            if (digits.empty() || digits.size() > 3 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            newest = std::max(newest, std::stoi(digits));
        }
        if (newest == 0) return;
        const std::string copy = path + ".corrupt-" + std::to_string(newest);
        Salvage salvage = SalvageRows(copy);
        if (salvage.rows.empty()) return;
        Log(path + " holds no keys beside the damaged copy " + copy + "; took its " +
            std::to_string(salvage.rows.size()) + " readable key(s)");
        for (Entry& e : salvage.rows) {
            pending.insert(e.key);
            std::string key = e.key;
            cache[std::move(key)] = std::move(e);
        }
    }

    void OpenFile(const std::string& dataDir) {
        dir = dataDir;
        path = (fs::path(dir) / "prefs.db").string();
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir, ec)) {
            Log("cannot open " + path + " (the data folder cannot be made)");
            return Lose("the data folder cannot be made", {});
        }
        bool hasContent = fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
        if (!hasContent && fs::is_regular_file(path, ec))
            Log(path + " is empty; starting a fresh store in it");

        RemoveStore(path + kSalvagedSuffix);  // a salvage cut short; the damaged file is still in place

        Salvage salvage;
        bool repaired = false;
        std::string reason;
        if (hasContent && Inspect(path, &reason) == Health::Damaged) {
            if (std::string why = Repair(reason, &salvage); !why.empty())
                return Lose(why, std::move(salvage.rows));
            repaired = true;
        }
        Db writer;
        bool reads = false;
        Failure f = OpenWriter(&writer, &reads);
        if (!reads && IsDamage(f.rc) && !repaired) {
            // Damage the read-only check could not see (it could not run): set aside now, before any write.
            writer.reset();
            if (std::string why = Repair(f.message, &salvage); !why.empty())
                return Lose(why, std::move(salvage.rows));
            repaired = true;
            f = OpenWriter(&writer, &reads);
        }
        if (repaired) salvage.rows.clear();  // they are in the file
        bool loaded = false;
        if (reads) {
            Adopt(std::move(writer));
            mode = Mode::Writer;
            loaded = Load();
            if (loaded && cache.empty() && !repaired) TakeKeysOfAnInterruptedSalvage();
        }
        // A connection that cannot write may not read either (no room for its WAL index): read-only then.
        bool walSkipped = false;
        if (!loaded && f.rc != SQLITE_OK) {
            if (OpenReader(path, &writer, &walSkipped) == SQLITE_OK) {
                Log("opened " + path + " for reading only");
                if (walSkipped) Log("the latest changes in " + path + "-wal cannot be read now");
                Adopt(std::move(writer));
                mode = Mode::Reader;
                cache.clear();
                Load();
            } else if (mode != Mode::Writer) {
                Log("cannot open " + path + " (" + f.message + ")");
                return Lose(Describe(f.rc, f.systemErrno, dir), std::move(salvage.rows));
            }
        }
        if (f.rc != SQLITE_OK) CannotSave(f, "cannot save to " + path);
        for (Entry& e : salvage.rows) {
            pending.insert(e.key);
            std::string key = e.key;
            cache[std::move(key)] = std::move(e);
        }
        Flush();
    }

    const Entry* Find(std::string_view key) const {
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second;
    }

    // The cache takes the value at once, whether or not the file does; a key already pending is retried.
    void Write(std::string_view key, Entry e) {
        if (const Entry* old = Find(key); !old || !SameValue(*old, e)) {
            e.key = std::string(key);
            cache[e.key] = std::move(e);
            pending.emplace(key);
        }
        if (depth == 0) Flush();
    }
};

PlayerPrefs::PlayerPrefs(const std::string& dir, Journal journal) : impl_(std::make_unique<Impl>()) {
    impl_->journal = journal;
    if (dir.empty()) {
        impl_->OpenMemory();
    } else {
        impl_->OpenFile(dir);
    }
}

PlayerPrefs::~PlayerPrefs() = default;

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    const Entry* e = impl_->Find(key);
    return e && e->type == Entry::Type::Int ? e->i : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Entry e;
    e.type = Entry::Type::Int;
    e.i = value;
    impl_->Write(key, std::move(e));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* e = impl_->Find(key);
    return e && e->type == Entry::Type::Float ? e->f : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Entry e;
    e.type = Entry::Type::Float;
    e.f = value;
    impl_->Write(key, std::move(e));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = impl_->Find(key);
    return e && e->type == Entry::Type::String ? e->s : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Entry e;
    e.type = Entry::Type::String;
    e.s = std::string(value);
    impl_->Write(key, std::move(e));
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() const {
    std::vector<Entry> out;
    out.reserve(impl_->cache.size());
    for (const auto& kv : impl_->cache) out.push_back(kv.second);
    return out;
}

bool PlayerPrefs::CanSave() const {
    return impl_->canSave;
}

const std::string& PlayerPrefs::SaveProblem() const {
    return impl_->problem;
}

const std::string& PlayerPrefs::SalvageNote() const {
    return impl_->salvageNote;
}

PlayerPrefs::Transaction::Transaction(PlayerPrefs& prefs) : prefs_(prefs) {
    ++prefs_.impl_->depth;
}

PlayerPrefs::Transaction::~Transaction() {
    if (--prefs_.impl_->depth == 0) prefs_.impl_->Flush();
}

void PlayerPrefs::OnCommit(std::function<void()> listener) {
    impl_->onCommit = std::move(listener);
}

const std::string& PlayerPrefs::Path() const {
    return impl_->path;
}

std::string PlayerPrefs::Folder() const {
    const std::string& path = impl_->path;
    if (path.empty()) return "";
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool PlayerPrefs::IntegrityOk() const {
    if (!impl_->db) return true;
    std::vector<std::string> rows;
    int rc = Exec(impl_->db, "PRAGMA integrity_check", &rows);
    if (rc != SQLITE_OK) {
        Log("integrity check could not run (" + ErrorOf(impl_->db) + ")");
        return false;
    }
    if (rows.size() == 1 && rows[0] == "ok") return true;
    Log("integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]));
    return false;
}
