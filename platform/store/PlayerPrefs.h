#pragma once
// The persistent key-value store of the game: integers, floats and texts under byte-string keys, kept in one
// SQLite file <dir>/prefs.db. Every Set is durable when it returns (one committed transaction, fsynced), so
// nothing ever needs flushing. Reads are served from an in-memory copy that only ever holds what the file
// holds. Never throws: a damaged file is moved aside and a fresh store starts; a failed write is logged.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PlayerPrefs {
public:
    // Opens or creates <dir>/prefs.db (making dir if needed). An empty dir gives a private in-memory store.
    explicit PlayerPrefs(const std::string& dir);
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

    // Whether writes reach the disk. Decided at open (by a test write) and updated by every failed write; a
    // store that cannot save still serves the run from memory, holding what the game set.
    bool CanSave() const;
    // One line for the player saying why progress cannot be saved; empty while it can.
    const std::string& SaveProblem() const;

    // Groups writes into one commit: inside the outermost live Transaction every Set is held back, and all of
    // them reach the disk together when it ends (or, after a crash, none does). Reads see new values at once.
    class Transaction {
    public:
        explicit Transaction(PlayerPrefs& prefs);
        ~Transaction();  // commits
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PlayerPrefs& prefs_;
    };

    const std::string& Path() const;  // "" for memory
    // Runs SQLite's full integrity check on the open database.
    bool IntegrityOk() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
