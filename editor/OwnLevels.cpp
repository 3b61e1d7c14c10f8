#include "editor/OwnLevels.h"

#include <algorithm>
#include <cstdio>

#include "editor/EditorModel.h"
#include "keys/ProgressFile.h"
#include "platform/os/Debug.h"
#include "platform/resources/Files.h"
#include "platform/resources/Resources.h"

namespace {
constexpr std::string_view kMagic = "rebound own level 1";
constexpr int kOwnLines = 4;

std::string_view NextLine(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool TakeField(std::string_view line, std::string_view key, std::string_view& value) {
    if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return false;
    value = line.substr(key.size() + 1);
    return true;
}
}  // namespace

const char* WinnableWord(Winnable w) {
    switch (w) {
        case Winnable::yes:
            return "yes";
        case Winnable::no:
            return "no";
        case Winnable::unknown:
            break;
    }
    return "unknown";
}

std::string CleanLevelName(std::string_view text) {
    std::string name;
    bool space = false;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t') {
            space = !name.empty();
            continue;
        }
        if (c < 0x21 || c > 0x7e) continue;  // control bytes, and what the game's font set may not draw
        if (space && name.size() + 1 < kMaxNameLength) name += ' ';
        space = false;
        if (name.size() < kMaxNameLength) name += static_cast<char>(c);
    }
    return name.empty() ? "UNTITLED" : name;
}

std::string EncodeOwnLevel(const OwnLevel& level) {
    std::string text(kMagic);
    text += "\nname " + CleanLevelName(level.name);
    text += "\nstars " + std::to_string(std::clamp(level.stars, 0, 3));
    text += std::string("\nwinnable ") + WinnableWord(level.winnable) + "\n";
    text += level.levelText;
    return text;
}

std::optional<OwnLevel> DecodeOwnLevel(std::string_view text, const std::string& fallbackName,
                                       std::string& error) {
    OwnLevel level;
    std::string_view rest = text;
    if (NextLine(rest) == kMagic) {
        std::string_view name, stars, winnable;
        const bool fields = TakeField(NextLine(rest), "name", name) &&
                            TakeField(NextLine(rest), "stars", stars) &&
                            TakeField(NextLine(rest), "winnable", winnable);
        const int best = ParseLevelNumber(stars);
        if (!fields || best < 0 || best > 3 ||
            (winnable != "yes" && winnable != "no" && winnable != "unknown")) {
            error = "its first " + std::to_string(kOwnLines) + " lines are not an own level's name and marks";
            return std::nullopt;
        }
        level.name = CleanLevelName(name);
        level.stars = best;
        level.winnable = winnable == "yes"  ? Winnable::yes
                         : winnable == "no" ? Winnable::no
                                            : Winnable::unknown;
    } else {
        rest = text;
        level.name = CleanLevelName(fallbackName);
    }
    // The reader makes a wall of any text; only a level in the form the game writes one is taken.
    std::string why = LevelFormProblem(rest);
    std::optional<EditorModel> model;
    if (why.empty()) model = EditorModel::FromText(rest, level.name, why);
    if (!model) {
        error = "its level " + why;
        return std::nullopt;
    }
    // Written back as the editor writes it, so the file holds exactly what the game will read.
    level.levelText = model->Text();
    return level;
}

OwnLevels::OwnLevels(std::string dataDir) : folder_(dataDir.empty() ? "" : dataDir + "/my-levels") {}

bool OwnLevels::ValidId(const std::string& id) {
    // level-0001.txt: what NewId makes, and nothing that could name another file.
    if (id.size() != 14 || id.rfind("level-", 0) != 0 || id.substr(10) != ".txt") return false;
    return std::all_of(id.begin() + 6, id.begin() + 10, [](char c) { return c >= '0' && c <= '9'; });
}

std::string OwnLevels::NewId() const {
    int last = 0;
    auto note = [&last](const std::string& id) {
        if (ValidId(id)) last = std::max(last, std::atoi(id.substr(6, 4).c_str()));
    };
    if (inMemory())
        for (const auto& [id, text] : memory_) note(id);
    else
        for (const std::string& id : Files::ListNames(folder_)) note(id);
    if (last >= 9999) return "";
    char id[32];
    std::snprintf(id, sizeof id, "level-%04d.txt", last + 1);
    return id;
}

std::vector<OwnLevelEntry> OwnLevels::List() const {
    std::vector<OwnLevelEntry> entries;
    auto add = [&entries](const std::string& id, const std::optional<std::string>& text, std::string error) {
        OwnLevelEntry e;
        e.id = id;
        if (text) {
            if (std::optional<OwnLevel> level = DecodeOwnLevel(*text, "", error)) e.level = std::move(*level);
        }
        e.damaged = !error.empty();
        e.problem = error;
        if (e.damaged) e.level.name = "DAMAGED " + id.substr(6, 4);
        entries.push_back(std::move(e));
    };
    if (inMemory()) {
        for (const auto& [id, text] : memory_) add(id, text, "");
        return entries;
    }
    for (const std::string& id : Files::ListNames(folder_)) {
        if (!ValidId(id)) continue;  // the temporary file of a save cut short, or anything else left there
        std::string error;
        std::optional<std::string> text =
            Files::ReadRegular(PathOf(id), Resources::kMaxTextBytes, error, Files::Links::Refuse);
        add(id, text, error);
    }
    return entries;
}

std::optional<OwnLevel> OwnLevels::Load(const std::string& id, std::string& error) const {
    if (!ValidId(id)) {
        error = "there is no own level '" + EchoText(id, 40) + "'";
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (inMemory()) {
        for (const auto& [have, t] : memory_)
            if (have == id) text = t;
        if (!text) error = "there is no own level '" + id + "'";
    } else {
        text = Files::ReadRegular(PathOf(id), Resources::kMaxTextBytes, error, Files::Links::Refuse);
    }
    if (!text) return std::nullopt;
    std::string why;
    std::optional<OwnLevel> level = DecodeOwnLevel(*text, "", why);
    if (!level) error = id + " is damaged: " + why;
    return level;
}

std::string OwnLevels::Save(const std::string& given, const OwnLevel& level, std::string& error) {
    std::string id = given;
    if (!id.empty() && !ValidId(id)) {
        error = "there is no own level '" + EchoText(id, 40) + "'";
        return "";
    }
    if (!inMemory() && !Files::MakeFolder(folder_, error)) return "";
    const std::string text = EncodeOwnLevel(level);
    if (id.empty() && !inMemory()) return SaveNew(text, error);
    if (id.empty()) id = NewId();
    if (id.empty()) {
        error = "there is no room for another own level";
        return "";
    }
    if (inMemory()) {
        auto at =
            std::find_if(memory_.begin(), memory_.end(), [&id](const auto& e) { return e.first == id; });
        if (at == memory_.end())
            memory_.emplace_back(id, text);
        else
            at->second = text;
        return id;
    }
    if (!Files::WriteReplacing(PathOf(id), text, error)) return "";
    if (written) written();
    return id;
}

std::string OwnLevels::SaveNew(const std::string& text, std::string& error) {
    // Another game on the same folder may pick the same number at the same moment: the name is taken only
    // where none stands, and a number taken meanwhile sends this one on to the next.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string id = NewId();
        if (id.empty()) break;
        switch (Files::WriteNew(PathOf(id), text, error)) {
            case Files::Created::Yes:
                if (written) written();
                return id;
            case Files::Created::Taken:
                continue;
            case Files::Created::Failed:
                return "";
        }
    }
    error = "there is no room for another own level";
    return "";
}

bool OwnLevels::Rename(const std::string& id, std::string_view name, std::string& error) {
    std::optional<OwnLevel> level = Load(id, error);
    if (!level) return false;
    level->name = CleanLevelName(name);
    return !Save(id, *level, error).empty();
}

bool OwnLevels::Delete(const std::string& id, std::string& error) {
    if (!ValidId(id)) {
        error = "there is no own level '" + EchoText(id, 40) + "'";
        return false;
    }
    if (inMemory()) {
        auto at =
            std::find_if(memory_.begin(), memory_.end(), [&id](const auto& e) { return e.first == id; });
        if (at == memory_.end()) {
            error = "there is no own level '" + id + "'";
            return false;
        }
        memory_.erase(at);
        return true;
    }
    if (!Files::RemoveFile(PathOf(id), error)) return false;
    if (written) written();
    return true;
}

std::string OwnLevels::Find(std::string_view name) const {
    const std::string wanted = CleanLevelName(name);
    for (const OwnLevelEntry& e : List())
        if (!e.damaged && e.level.name == wanted) return e.id;
    return "";
}

bool OwnLevels::Export(const std::string& id, const std::string& path, std::string& error) const {
    const std::string dataDir =
        inMemory() ? "" : folder_.substr(0, folder_.size() - std::string("/my-levels").size());
    if (std::string own = ProgressFile::OwnFileProblem(path, dataDir); !own.empty()) {
        error = own;
        return false;
    }
    std::optional<OwnLevel> level = Load(id, error);
    return level && Files::WriteReplacing(path, EncodeOwnLevel(*level), error);
}

std::string OwnLevels::Import(const std::string& path, std::string& error) {
    std::optional<std::string> text = Files::ReadRegular(path, Resources::kMaxTextBytes, error);
    if (!text) return "";
    // A plain level file takes its name from the file's.
    std::string stem = path.substr(path.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    return ImportText(*text, stem, "'" + EchoText(path, 120) + "'", error);
}

std::string OwnLevels::ImportText(std::string_view text, const std::string& fallbackName,
                                  const std::string& source, std::string& error) {
    std::string why;
    std::optional<OwnLevel> level = DecodeOwnLevel(text, fallbackName, why);
    if (!level) {
        error = source + " is not a level: " + why;
        return "";
    }
    // What the file says a test play and a certification found is only its word: this phone finds out anew.
    level->stars = 0;
    level->winnable = Winnable::unknown;
    return Save("", *level, error);
}
