#include "levels/StageData.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// The reader of plain stage files: the way the game stores its stages and the level server sends
// them, straight into the stage without building a document first, several times faster (a
// stage is read whenever the player starts or reaches one). A plain file has the members
// "stage_id" and "levels", each level "puzzle_id", "tubes" and "steps", each at most once and
// spelt so; its names hold no escapes and no bytes beyond ASCII, and its numbers are whole
// numbers within 32 bits. At anything else (another member or spelling, null, an escape, a
// fraction, a number out of range, a step without both tubes, text that is not JSON) the reader
// gives up and the full reader judges the text, with its own word on what is wrong.
class PlainStageReader {
  public:
    explicit PlainStageReader(std::string_view text) : p_(text.data()), end_(p_ + text.size()) {}

    std::optional<StageData> Read() {
        StageData stage;
        bool id = false, levels = false;
        // Each member once: a second one is left to the full reading.
        auto member = [&](std::string_view name) {
            if (name == "stage_id" && !std::exchange(id, true)) {
                return Text(stage.stage_id);
            }
            if (name == "levels" && !std::exchange(levels, true)) {
                return List([&] { return Level(stage.levels.emplace_back()); });
            }
            return false;
        };
        if (!Object(member)) {
            return std::nullopt;
        }
        SkipSpace();
        if (p_ != end_) {
            return std::nullopt;
        }
        return stage;
    }

  private:
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }

    // Takes `c` when it comes next (after any white space).
    bool Take(char c) {
        SkipSpace();
        if (p_ != end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // `open`, items separated by ',', `close`; each item read by `item`.
    template <class Item>
    bool Sequence(char open, char close, Item&& item) {
        if (!Take(open)) {
            return false;
        }
        if (Take(close)) {
            return true;
        }
        do {
            if (!item()) {
                return false;
            }
        } while (Take(','));
        return Take(close);
    }

    template <class Item>
    bool List(Item&& item) {
        return Sequence('[', ']', item);
    }

    // '{' "name": value, ... '}', each member read by `member(name)`.
    template <class Member>
    bool Object(Member&& member) {
        return Sequence('{', '}', [&] {
            std::string_view name;
            return Name(name) && Take(':') && member(name);
        });
    }

    bool Name(std::string_view& out) {
        if (!Take('"')) {
            return false;
        }
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const auto byte = static_cast<unsigned char>(*p_);
            if (byte < 0x20 || byte >= 0x80 || byte == '\\') {
                return false;
            }
            ++p_;
        }
        if (p_ == end_) {
            return false;
        }
        out = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
    }

    bool Text(std::string& out) {
        std::string_view name;
        if (!Name(name)) {
            return false;
        }
        out = name;
        return true;
    }

    bool Int(std::int32_t& out) {
        SkipSpace();
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) {
            ++p_;
        }
        auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) {
            return false;
        }
        const bool zero = *p_ == '0';
        std::int64_t value = 0;
        int digits = 0;
        while (digit()) {
            if (++digits > 10 || (zero && digits > 1)) {
                return false;  // out of range, or a leading zero (not JSON)
            }
            value = value * 10 + (*p_ - '0');
            ++p_;
        }
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
            return false;
        }
        value = negative ? -value : value;
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    bool IntArrays(std::vector<std::vector<std::int32_t>>& out) {
        return List([&] {
            std::vector<std::int32_t>& inner = out.emplace_back();
            return List([&] { return Int(inner.emplace_back()); });
        });
    }

    bool Level(LevelData& level) {
        bool id = false, tubes = false, steps = false;
        return Object([&](std::string_view name) {
            if (name == "puzzle_id" && !std::exchange(id, true)) {
                return Text(level.puzzle_id);
            }
            if (name == "tubes" && !std::exchange(tubes, true)) {
                return IntArrays(level.tubes);
            }
            if (name == "steps" && !std::exchange(steps, true)) {
                std::vector<std::vector<std::int32_t>> pairs;
                if (!IntArrays(pairs)) {
                    return false;
                }
                level.steps.reserve(pairs.size());
                for (const std::vector<std::int32_t>& pair : pairs) {
                    if (pair.size() < 2) {
                        return false;
                    }
                    level.steps.push_back({pair[0], pair[1]});
                }
                return true;
            }
            return false;
        });
    }

    const char* p_;
    const char* end_;
};

}  // namespace

StageData StageData::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    StageData stage;
    if (json.is_null()) {
        return stage;
    }
    stage.stage_id = JsonReader::ReadString(JsonReader::Member(json, "stage_id"), "stage_id");
    const JsonReader::Json* levels = JsonReader::Member(json, "levels");
    if (levels == nullptr || levels->is_null()) {
        return stage;
    }
    if (!levels->is_array()) {
        throw JsonReadError("levels", "expected an array, found " + JsonReader::Describe(*levels));
    }
    stage.levels.reserve(levels->size());
    for (size_t i = 0; i < levels->size(); ++i) {
        try {
            stage.levels.push_back(LevelData::FromJson((*levels)[i]));
        } catch (JsonReadError& e) {
            // Index before member, since each call puts its part in front: the fourth level's
            // error path starts with "levels[3]".
            e.PrependIndex(i);
            e.PrependMember("levels");
            throw;
        }
    }
    return stage;
}

std::optional<StageData> StageData::ReadPlain(std::string_view text) {
    return PlainStageReader(text).Read();
}

std::optional<StageData> StageData::Parse(std::string_view text, std::string* error) {
    if (std::optional<StageData> plain = ReadPlain(text)) {
        return plain;
    }
    return JsonReader::ParseRecord<StageData>(text, error);
}

std::optional<std::string> StageData::Validate(size_t paletteSize) const {
    if (levels.empty()) {
        return "the stage has no levels";
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (std::optional<std::string> problem = levels[i].Validate(paletteSize)) {
            return "level index " + std::to_string(i) + ": " + *problem;
        }
    }
    return std::nullopt;
}
