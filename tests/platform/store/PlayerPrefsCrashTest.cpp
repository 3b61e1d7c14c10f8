// A writer process is killed with SIGKILL at random moments; every write it had reported as returned must be
// in the file afterwards, and the file must pass SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/StoreTestDir.h"

namespace {

constexpr int kKeys = 24;

// Write number i sets key i % kKeys: even keys hold ints, odd keys texts, so both paths are crashed into.
std::string KeyOf(int64_t i) {
    return "key'" + std::to_string(i % kKeys);
}
bool IsTextKey(int64_t i) {
    return (i % kKeys) % 2 == 1;
}
std::string TextOf(int64_t i) {
    return "value \"" + std::to_string(i) + "\" " + std::string(i % 200, '#');
}

void Apply(PlayerPrefs& prefs, int64_t i) {
    if (IsTextKey(i)) {
        prefs.SetString(KeyOf(i), TextOf(i));
    } else {
        prefs.SetInt(KeyOf(i), static_cast<int>(i));
    }
}

// Which write a key's stored value came from; -1 when it is absent or matches no write.
int64_t StoredWrite(const PlayerPrefs& prefs, int64_t anyWriteOfKey) {
    std::string key = KeyOf(anyWriteOfKey);
    if (!IsTextKey(anyWriteOfKey)) return prefs.GetInt(key, -1);
    std::string text = prefs.GetString(key);
    size_t open = text.find('"');
    if (open == std::string::npos) return -1;
    int64_t i = std::stoll(text.substr(open + 1));
    return TextOf(i) == text ? i : -1;
}

[[noreturn]] void WriteUntilKilled(const std::string& dir, int fd, int64_t first) {
    Debug::SetQuiet(true);
    PlayerPrefs prefs(dir);
    for (int64_t i = first;; ++i) {
        Apply(prefs, i);
        // Eight bytes are below PIPE_BUF, so a report arrives whole or not at all.
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

bool ReadReport(int fd, int64_t* out) {
    char* p = reinterpret_cast<char*>(out);
    size_t got = 0;
    while (got < sizeof *out) {
        ssize_t n = read(fd, p + got, sizeof *out - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Runs `writer(fd)` in a child that reports each returned write on the pipe `fd`, kills it with SIGKILL
// after a random number of reports and a few random microseconds more, and gives the last write reported.
void KillAWriter(const std::function<void(int)>& writer, std::mt19937& rng, int maxReports, int64_t first,
                 int64_t* last) {
    std::uniform_int_distribution<int> reportsBeforeKill(1, maxReports);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(4);  // writers never return
    }
    close(fds[1]);
    *last = first - 1;
    int64_t report = 0;
    int wanted = reportsBeforeKill(rng);
    for (int n = 0; n < wanted && ReadReport(fds[0], &report); ++n) *last = report;
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
    while (ReadReport(fds[0], &report)) *last = report;
    close(fds[0]);
    ASSERT_GE(*last, first) << "the writer reported nothing";
}

TEST(PlayerPrefsCrash, EveryReportedWriteSurvivesSigkill) {
    StoreTestDir dir;
    std::mt19937 rng(20261222);
    // Last write of each key that is known to be in the file, carried across rounds.
    std::map<int, int64_t> known;

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int64_t first = static_cast<int64_t>(round) * 1000000;
        int64_t last = 0;
        ASSERT_NO_FATAL_FAILURE(KillAWriter(
            [&dir, first](int fd) { WriteUntilKilled(dir.Path(), fd, first); }, rng, 400, first, &last));

        for (int64_t i = first; i <= last; ++i) known[static_cast<int>(i % kKeys)] = i;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(prefs.IntegrityOk());
        // The write after the last report may or may not have committed before the kill.
        const int64_t inFlight = last + 1;
        for (auto [key, write] : known) {
            int64_t stored = StoredWrite(prefs, write);
            if (key == inFlight % kKeys && stored == inFlight) {
                known[key] = inFlight;
                continue;
            }
            EXPECT_EQ(stored, write) << "key " << KeyOf(write);
        }
        if (known.count(static_cast<int>(inFlight % kKeys)) == 0 && StoredWrite(prefs, inFlight) == inFlight)
            known[static_cast<int>(inFlight % kKeys)] = inFlight;
    }
}

// Groups of keys written in one Transaction, like a win: every group must be whole or absent after any kill.
constexpr int kGroups = 6;
constexpr int kGroupKeys = 5;

std::string GroupKey(int64_t transaction, int k) {
    return "group" + std::to_string(transaction % kGroups) + "." + std::to_string(k);
}
// The last key of a group is a text, long enough at times to spill over several pages.
std::string GroupText(int64_t transaction) {
    return std::to_string(transaction) + " " + std::string(transaction % 3000, '#');
}

[[noreturn]] void CommitGroupsUntilKilled(const std::string& dir, int fd, int64_t first) {
    Debug::SetQuiet(true);
    PlayerPrefs prefs(dir);
    for (int64_t t = first;; ++t) {
        {
            PlayerPrefs::Transaction group(prefs);
            for (int k = 0; k + 1 < kGroupKeys; ++k) prefs.SetInt(GroupKey(t, k), static_cast<int>(t));
            prefs.SetString(GroupKey(t, kGroupKeys - 1), GroupText(t));
        }
        if (write(fd, &t, sizeof t) != static_cast<ssize_t>(sizeof t)) _exit(3);
    }
}

// The transaction every key of group g comes from; -1 when the group is absent, -2 when it is torn.
int64_t StoredGroup(const PlayerPrefs& prefs, int g) {
    int64_t first = prefs.GetInt(GroupKey(g, 0), -1);
    for (int k = 1; k + 1 < kGroupKeys; ++k)
        if (prefs.GetInt(GroupKey(g, k), -1) != first) return -2;
    std::string text = prefs.GetString(GroupKey(g, kGroupKeys - 1), "absent");
    if (first == -1) return text == "absent" ? -1 : -2;
    return text == GroupText(first) ? first : -2;
}

TEST(PlayerPrefsCrash, EveryTransactionIsWholeOrAbsentAfterSigkill) {
    StoreTestDir dir;
    std::mt19937 rng(20261223);
    std::map<int, int64_t> known;  // last transaction of each group known to be in the file

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int64_t first = static_cast<int64_t>(round) * 1000000;
        int64_t last = 0;
        ASSERT_NO_FATAL_FAILURE(
            KillAWriter([&dir, first](int fd) { CommitGroupsUntilKilled(dir.Path(), fd, first); }, rng, 150,
                        first, &last));

        for (int64_t t = first; t <= last; ++t) known[static_cast<int>(t % kGroups)] = t;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(prefs.IntegrityOk());
        const int64_t inFlight = last + 1;  // may or may not have committed before the kill
        for (int g = 0; g < kGroups; ++g) {
            int64_t stored = StoredGroup(prefs, g);
            ASSERT_NE(stored, -2) << "group " << g << " is half saved";
            if (g == inFlight % kGroups && stored == inFlight) {
                known[g] = inFlight;
                continue;
            }
            int64_t expected = known.count(g) ? known[g] : -1;
            EXPECT_EQ(stored, expected) << "group " << g;
        }
    }
}

}  // namespace
