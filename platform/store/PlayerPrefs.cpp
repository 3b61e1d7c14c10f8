#include "platform/store/PlayerPrefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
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
constexpr const char* kGetOne = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kGetAll = "SELECT key, type, value FROM prefs";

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

void Log(const std::string& line) {
    Debug::Log("PlayerPrefs: " + line);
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

// Reads the (type, value) pair at columns typeCol and typeCol + 1; nullopt for a row we did not write.
std::optional<PlayerPrefs::Entry> DecodeRow(sqlite3_stmt* stmt, int typeCol) {
    PlayerPrefs::Entry e;
    int valueCol = typeCol + 1;
    int storage = sqlite3_column_type(stmt, valueCol);
    if (sqlite3_column_type(stmt, typeCol) != SQLITE_INTEGER) return std::nullopt;
    switch (sqlite3_column_int64(stmt, typeCol)) {
        case kInt: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(stmt, valueCol);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            e.type = PlayerPrefs::Entry::Type::Int;
            e.i = static_cast<int>(v);
            return e;
        }
        case kFloat:
            e.type = PlayerPrefs::Entry::Type::Float;
            // SQLite keeps a NaN as NULL.
            if (storage == SQLITE_NULL) {
                e.f = std::numeric_limits<float>::quiet_NaN();
            } else if (storage == SQLITE_FLOAT) {
                e.f = static_cast<float>(sqlite3_column_double(stmt, valueCol));
            } else {
                return std::nullopt;
            }
            return e;
        case kString:
            if (storage != SQLITE_BLOB && storage != SQLITE_TEXT) return std::nullopt;
            e.type = PlayerPrefs::Entry::Type::String;
            e.s = ColumnBytes(stmt, valueCol);
            return e;
        default:
            return std::nullopt;
    }
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

struct PlayerPrefs::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* getOne = nullptr;
    std::string path;
    std::map<std::string, Entry, std::less<>> cache;

    enum class Opened { Ok, Damaged, Failed };
    struct Outcome {
        Opened result;
        std::string reason;
    };

    ~Impl() { Close(); }

    void Close() {
        sqlite3_finalize(put);
        sqlite3_finalize(getOne);
        put = getOne = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        cache.clear();
    }

    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    Outcome Fail(int rc) {
        std::string reason = Error();
        Close();
        return {IsDamage(rc) ? Opened::Damaged : Opened::Failed, reason};
    }

    // Runs a statement that may return rows; collects the first column of each.
    int Exec(const char* sql, std::vector<std::string>* rows = nullptr) {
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

    Outcome Open(const std::string& file, bool onDisk) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_extended_result_codes(db, 1);

        if (onDisk) {
            // The first read of the header happens here, so a file that is not a database fails now.
            std::vector<std::string> mode;
            if ((rc = Exec("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(rc);
            if (mode.empty() || mode[0] != "wal")
                Log("WAL journal unavailable for " + file + "; using " + (mode.empty() ? "?" : mode[0]));
            if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc);
            std::vector<std::string> check;
            if ((rc = Exec("PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(rc);
            if (check.size() != 1 || check[0] != "ok") {
                Close();
                return {Opened::Damaged,
                        "quick_check: " + (check.empty() ? std::string("no answer") : check[0])};
            }
        }
        if ((rc = Exec(kSchema)) != SQLITE_OK) return Fail(rc);
        // A database of some other shape (not ours) fails here and is treated as damaged.
        rc = sqlite3_prepare_v3(db, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db, kGetOne, -1, SQLITE_PREPARE_PERSISTENT, &getOne, nullptr);
        if (rc != SQLITE_OK) {
            std::string reason = "not a preferences store: " + Error();
            Close();
            return {Opened::Damaged, reason};
        }
        if ((rc = Load()) != SQLITE_OK) return Fail(rc);
        return {Opened::Ok, {}};
    }

    int Load() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, kGetAll, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        int skipped = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::optional<Entry> e = DecodeRow(stmt, 1);
            if (!e) {
                ++skipped;
                continue;
            }
            e->key = ColumnBytes(stmt, 0);
            std::string key = e->key;
            cache[std::move(key)] = std::move(*e);
        }
        sqlite3_finalize(stmt);
        if (skipped > 0) Log("ignored " + std::to_string(skipped) + " unreadable row(s) in " + path);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    void OpenMemory() {
        path.clear();
        Outcome o = Open(":memory:", false);
        // Without SQLite at all the map alone still serves the run.
        if (o.result != Opened::Ok)
            Log("in-memory database unavailable (" + o.reason + "); using a plain map");
    }

    // Keeps the damaged file (and its journal) for inspection under a free name; never deletes anything.
    bool MoveAside(const std::string& file, std::string* target) {
        std::error_code ec;
        for (int n = 1; n < 1000; ++n) {
            std::string candidate = file + ".corrupt-" + std::to_string(n);
            if (fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec)) continue;
            fs::rename(file, candidate, ec);
            if (ec) {
                Log("cannot move " + file + " aside (" + ec.message() + ")");
                return false;
            }
            // A WAL left behind would be replayed into the fresh file.
            for (const char* suffix : {"-wal", "-shm"}) {
                if (!fs::exists(file + suffix, ec)) continue;
                fs::rename(file + suffix, candidate + suffix, ec);
                if (ec && std::strcmp(suffix, "-wal") == 0) {
                    Log("cannot move " + file + suffix + " aside (" + ec.message() + ")");
                    return false;
                }
            }
            *target = candidate;
            return true;
        }
        Log("too many damaged copies next to " + file);
        return false;
    }

    void OpenFile(const std::string& dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string file = (fs::path(dir) / "prefs.db").string();
        if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec)
            Log(file + " is empty; starting a fresh store in it");
        path = file;
        Outcome o = Open(file, true);
        if (o.result == Opened::Damaged) {
            std::string target;
            if (!MoveAside(file, &target)) {
                Log(file + " is damaged (" + o.reason +
                    ") and cannot be moved aside; keeping preferences in " + "memory for this run");
                OpenMemory();
                return;
            }
            Log(file + " is damaged (" + o.reason + "); moved it to " + target +
                " and started a fresh store");
            o = Open(file, true);
        }
        if (o.result != Opened::Ok) {
            Log("cannot open " + file + " (" + o.reason + "); keeping preferences in memory for this run");
            OpenMemory();
        }
    }

    const Entry* Find(std::string_view key) const {
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second;
    }

    // Re-reads one key after a failed write: SQLite can report an error for a commit that did happen.
    void Refresh(std::string_view key) {
        sqlite3_reset(getOne);
        if (BindBytes(getOne, 1, key) != SQLITE_OK) return;
        int rc = sqlite3_step(getOne);
        if (rc == SQLITE_ROW) {
            std::optional<Entry> e = DecodeRow(getOne, 0);
            if (e) {
                e->key = std::string(key);
                cache[std::string(key)] = std::move(*e);
            } else {
                cache.erase(std::string(key));
            }
        } else if (rc == SQLITE_DONE) {
            cache.erase(std::string(key));
        } else {
            Log("cannot re-read " + Printable(key) + " (" + Error() + ")");
        }
        sqlite3_reset(getOne);
    }

    void Write(std::string_view key, Entry e) {
        if (const Entry* old = Find(key); old && SameValue(*old, e)) return;  // already on disk
        e.key = std::string(key);
        if (!db) {
            cache[e.key] = std::move(e);
            return;
        }
        int rc = BindBytes(put, 1, key);
        if (rc == SQLITE_OK) {
            switch (e.type) {
                case Entry::Type::Int:
                    rc = sqlite3_bind_int(put, 2, kInt);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(put, 3, e.i);
                    break;
                case Entry::Type::Float:
                    rc = sqlite3_bind_int(put, 2, kFloat);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_double(put, 3, static_cast<double>(e.f));
                    break;
                case Entry::Type::String:
                    rc = sqlite3_bind_int(put, 2, kString);
                    if (rc == SQLITE_OK) rc = BindBytes(put, 3, e.s);
                    break;
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        if (rc == SQLITE_DONE) {
            std::string k = e.key;
            cache[std::move(k)] = std::move(e);
            return;
        }
        Log("could not save " + Printable(key) + " (" + Error() + "); the stored value is kept");
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Refresh(key);
    }
};

PlayerPrefs::PlayerPrefs(const std::string& dir) : impl_(std::make_unique<Impl>()) {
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
    return true;
}

const std::string& PlayerPrefs::SaveProblem() const {
    static const std::string none;
    return none;
}

PlayerPrefs::Transaction::Transaction(PlayerPrefs& prefs) : prefs_(prefs) {}

PlayerPrefs::Transaction::~Transaction() {
    (void)prefs_;
}

const std::string& PlayerPrefs::Path() const {
    return impl_->path;
}

bool PlayerPrefs::IntegrityOk() const {
    if (!impl_->db) return true;
    std::vector<std::string> rows;
    int rc = impl_->Exec("PRAGMA integrity_check", &rows);
    if (rc != SQLITE_OK) {
        Log("integrity check could not run (" + impl_->Error() + ")");
        return false;
    }
    if (rows.size() == 1 && rows[0] == "ok") return true;
    Log("integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]));
    return false;
}
