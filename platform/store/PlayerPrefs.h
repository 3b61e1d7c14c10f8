#pragma once
// The persistent key-value store of the game: integers, floats and texts under byte-string keys, kept in one
// SQLite file <dir>/prefs.db. Every Set outside a Transaction is durable when it returns (one committed,
// fsynced transaction), so nothing ever needs flushing. Reads are served from an in-memory copy that holds
// what the game set. Never throws, never loses a readable key:
// - Opening checks the whole file read-only first. A damaged file (and its journals) is kept aside as it
//   was, every readable row of it goes into a fresh store, and that store takes the file's name in one
//   rename, so a kill at any moment leaves the damaged file or the salvaged store. A file whose header
//   forbids writing counts as damaged. A store with no keys beside a damaged copy (a salvage an older game
//   cut short) takes the newest copy's keys.
// - Opening proves with a real write that saving works. When it does not (a full disk, a read-only file or
//   folder, another program holding the lock for over two seconds, a damaged file that cannot be moved),
//   the saved progress is still served, read-only if need be; CanSave() turns false and SaveProblem() says
//   why. A write that fails later does the same.
// - A value that could not be saved stays in memory; every later write retries all such keys together with
//   itself in one transaction, and CanSave() turns true again once that succeeds.
// Ownership: a Transaction must end before its store is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PlayerPrefs {
public:
    // How a commit reaches the file. The write-ahead log suits a real disk. The rollback journal leaves one
    // file between commits and no -wal or -shm beside it: a browser copies every file of the folder whole to
    // its own storage at each save, so there it is the one used.
    enum class Journal { WriteAhead, Rollback };
#ifdef __EMSCRIPTEN__
    static constexpr Journal kPlatformJournal = Journal::Rollback;
#else
    static constexpr Journal kPlatformJournal = Journal::WriteAhead;
#endif

    // Opens or creates <dir>/prefs.db (making dir if needed). An empty dir gives a private in-memory store,
    // which counts as saving (CanSave() true): the caller asked for nothing more.
    explicit PlayerPrefs(const std::string& dir, Journal journal = kPlatformJournal);
    ~PlayerPrefs();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    struct Entry {
        std::string key;
        enum class Type { Int, Float, String } type = Type::Int;
        int i = 0;
        float f = 0.f;
        std::string s;
    };
    std::vector<Entry> All() const;  // every stored key, sorted by key bytes

    // Whether writes reach the disk. Decided at open (by a test write) and updated by every write; a store
    // that cannot save still serves the run from memory, holding what the game set.
    bool CanSave() const;
    // One line for the player saying why progress cannot be saved, in plain words ("the disk is full"); empty
    // while it can.
    const std::string& SaveProblem() const;
    // Set when opening found the file damaged and could not keep all of it: one line for the player saying
    // what was kept ("Kept 40 saved values; the rest could not be read"); empty otherwise.
    const std::string& SalvageNote() const;

    // Groups writes into one commit: inside the outermost live Transaction every Set is held back, and all of
    // them reach the disk together when it ends (or, after a crash, none does). Reads see new values at once.
    // Scopes nest; only the outermost commits. A commit that fails is kept in memory and retried as above.
    class Transaction {
    public:
        explicit Transaction(PlayerPrefs& prefs);
        ~Transaction();  // commits
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PlayerPrefs& prefs_;
    };

    // Called after every commit that reached the file, so a front end whose file system lives in memory can
    // copy the file out (the browser's storage). Not called for a commit that failed.
    void OnCommit(std::function<void()> listener);

    const std::string& Path() const;  // "" for memory (also when the file could not be used at all)
    std::string Folder() const;       // the folder the file is in; "" for memory
    // Runs SQLite's full integrity check on the open database.
    bool IntegrityOk() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
