// Index: JSON helpers (top); reading a level and its stored steps; reading and writing the map,
// a stage and the palette; the palette's colour classes; the shape checks of a level; the board
// model of a level (ToBoard, ToTubes) and the replay of its stored solution (ReplayProblem).

#include "levelgen/LevelFiles.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/JsonReader.h"

namespace levelgen {

namespace {

// Documents are walked as the game's reader sees them: members in document order, the last of
// several with one name winning.
using json = JsonReader::Json;
using ordered_json = nlohmann::ordered_json;

// The member `name` of an object, matched in any letter case; null when absent.
const json* Member(const json& object, std::string_view name) {
    // The object test comes first so a caller may pass whatever it parsed: ParsePalette hands over
    // the document root unchecked, and a root that is an array or a number simply has no members.
    return object.is_object() ? JsonReader::Member(object, name) : nullptr;
}

// Turns the reader's exception for a value it cannot take as a 32-bit integer into an empty
// result, so the walk can report that value and carry on with the next one.
std::optional<int> AsInt32(const json& value) {
    try {
        return JsonReader::ToInt32(value);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

// A short description of a value for a problem report; containers are named, not printed,
// so a deeply nested value cannot take the report down with it.
std::string Describe(const json& value) {
    if (value.is_array()) {
        return "an array of " + std::to_string(value.size());
    }
    if (value.is_object()) {
        return "an object";
    }
    std::string text = value.dump();
    // Text of up to 24 bytes is kept whole; longer text is cut to 21 plus three dots, so it ends
    // up 24 long again.
    if (text.size() > 24) {
        text = text.substr(0, 21) + "...";
    }
    return text;
}

// Reads a text member; reports it when present with another type.
std::string TextMember(const json& object, std::string_view name,
                       const std::function<void(std::string)>& report) {
    const json* m = Member(object, name);
    // Absent and null both count as empty text and go unreported; only a value of another type is
    // a problem.
    if (m == nullptr || m->is_null()) {
        return {};
    }
    if (!m->is_string()) {
        report("\"" + std::string(name) + "\" is not text: " + Describe(*m));
        return {};
    }
    return m->get<std::string>();
}

// An empty result means the text did not parse, and the problem is already recorded. A document
// that is just `null` does parse, so callers still have to check the kind of the root.
std::optional<json> ParseJson(std::string_view text, const std::string& file,
                              std::vector<Problem>& problems) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        problems.push_back(Problem{file, 0, {}, std::string("not valid JSON: ") + e.what()});
        return std::nullopt;
    }
}

// Reads one level; `malformed` tells whether a problem with it was reported.
LevelData ParseLevel(const json& value, const std::string& file, int number,
                     std::vector<Problem>& problems, bool& malformed) {
    LevelData level;
    malformed = false;
    // Captures `level` by reference, so reports made after the puzzle id has been read carry it,
    // while a problem with the id itself is reported with the number alone.
    auto report = [&](std::string reason) {
        malformed = true;
        problems.push_back(Problem{file, number, level.puzzle_id, std::move(reason)});
    };
    if (!value.is_object()) {
        report("the level is not an object: " + Describe(value));
        return level;
    }
    level.puzzle_id = TextMember(value, "puzzle_id", report);

    if (const json* tubes = Member(value, "tubes"); tubes != nullptr && !tubes->is_null()) {
        if (!tubes->is_array()) {
            report("\"tubes\" is not an array: " + Describe(*tubes));
        } else {
            for (size_t t = 0; t < tubes->size(); ++t) {
                const json& tube = (*tubes)[t];
                std::vector<int> ids;
                if (!tube.is_array()) {
                    report("tube " + std::to_string(t) + " is not an array: " + Describe(tube));
                } else {
                    for (size_t s = 0; s < tube.size(); ++s) {
                        const auto id = AsInt32(tube[s]);
                        if (!id) {
                            report("tube " + std::to_string(t) + " slot " + std::to_string(s) +
                                   ": colour " + Describe(tube[s]) + " is not an integer");
                            // The 0 is a placeholder that keeps the tube's length and the
                            // positions of its other slots: [3, "x", 2, 2] is kept as [3, 0, 2,
                            // 2]. The level is marked malformed, so the 0 need not be taken for a
                            // real free slot.
                            ids.push_back(0);
                        } else {
                            ids.push_back(*id);
                        }
                    }
                }
                // A tube that is not an array is still added, without slots, so the tubes after it
                // keep the indices that the steps refer to.
                level.tubes.push_back(std::move(ids));
            }
        }
    }

    if (const json* steps = Member(value, "steps"); steps != nullptr && !steps->is_null()) {
        if (!steps->is_array()) {
            report("\"steps\" is not an array: " + Describe(*steps));
        } else {
            for (size_t i = 0; i < steps->size(); ++i) {
                const json& step = (*steps)[i];
                std::optional<int> from, to;
                // Entries after the second are ignored, so [0, 1, 9] reads as a pour from 0 to 1.
                // A shorter array or another kind of value leaves both ends unset and is reported
                // below.
                if (step.is_array() && step.size() >= 2) {
                    from = AsInt32(step[0]);
                    to = AsInt32(step[1]);
                }
                if (!from || !to) {
                    report("step " + std::to_string(i + 1) +
                           " is not a pair of tube indices: " + Describe(step));
                    // Unlike a bad slot, a bad step leaves no placeholder, so in a malformed level
                    // the later steps move up by one and no longer match their numbers in the
                    // file.
                    continue;
                }
                level.steps.push_back({*from, *to});
            }
        }
    }
    if (malformed) {
        return level;  // as far as it could be read
    }
    // With a clean walk the returned record is the game reader's own, not the copy built above.
    // That copy is the fallback if the reader refuses, and `report` then sets `malformed` even
    // though the test above has passed.
    try {
        return LevelData::FromJson(value);
    } catch (const JsonReadError& e) {
        report("the game cannot read the level: " + e.message());
        return level;
    }
}

}  // namespace

// Indices are copied unchecked and may be negative or beyond the last tube; ReplayProblem tests
// them against the board before it pours.
std::vector<Move> StepsOf(const LevelData& level) {
    std::vector<Move> moves;
    for (const auto& [from, to] : level.steps) {
        moves.push_back(Move{from, to});
    }
    return moves;
}

std::vector<std::array<int32_t, 2>> StoredSteps(const std::vector<Move>& moves) {
    std::vector<std::array<int32_t, 2>> steps;
    for (const Move& m : moves) {
        steps.push_back({m.from, m.to});
    }
    return steps;
}

// Level 12 with id "x" in a.json gives "a.json: level 12 (x): reason". With level 0 the text is
// "a.json: reason", and a puzzle id would be left out too.
std::string Problem::toString() const {
    std::string text = file + ": ";
    if (level > 0) {
        text += "level " + std::to_string(level);
        if (!puzzleId.empty()) {
            text += " (" + puzzleId + ")";
        }
        text += ": ";
    }
    return text + reason;
}

// Empty only when the text is not JSON or its root is not an object. Otherwise a map comes back
// even if parts of it were unreadable, so a caller has to look at `problems` as well as at the
// result.
std::optional<MapData> ParseMap(std::string_view text, const std::string& file,
                                std::vector<Problem>& problems) {
    const auto doc = ParseJson(text, file, problems);
    if (!doc) {
        return std::nullopt;
    }
    auto report = [&](std::string reason) {
        problems.push_back(Problem{file, 0, {}, std::move(reason)});
    };
    if (!doc->is_object()) {
        report("the level map is not an object");
        return std::nullopt;
    }
    // The list may already hold problems from other documents, so this one is judged by whether
    // the list has grown, not by whether it is empty.
    const size_t problemsBefore = problems.size();
    MapData map;
    map.update_at = TextMember(*doc, "update_at", report);
    const json* stages = Member(*doc, "stages");
    if (stages == nullptr || stages->is_null()) {
        return map;
    }
    if (!stages->is_array()) {
        report("\"stages\" is not an array");
        return map;
    }
    for (size_t i = 0; i < stages->size(); ++i) {
        const json& s = (*stages)[i];
        const std::string where = "stage entry " + std::to_string(i + 1) + ": ";
        if (!s.is_object()) {
            report(where + "not an object");
            continue;
        }
        // Puts the entry's position in front of what TextMember reports: a url of 5 in the third
        // entry becomes `stage entry 3: "url" is not text: 5`.
        auto reportStage = [&](std::string reason) { report(where + std::move(reason)); };
        StageDesc desc;
        desc.stage_id = TextMember(s, "stage_id", reportStage);
        desc.url = TextMember(s, "url", reportStage);
        if (const json* count = Member(s, "level_count"); count != nullptr && !count->is_null()) {
            if (const auto n = AsInt32(*count)) {
                desc.level_count = *n;
            } else {
                reportStage("\"level_count\" is not an integer: " + Describe(*count));
            }
        }
        map.stages.push_back(std::move(desc));
    }
    if (problems.size() != problemsBefore) {
        return map;  // as far as it could be read
    }
    try {
        return MapData::FromJson(*doc);
    } catch (const JsonReadError& e) {
        report("the game cannot read the level map: " + e.message());
        return map;
    }
}

// Levels go through ParseLevel one at a time and the stage as a whole is not handed to a game
// reader, so one refused level costs nothing of the others. Flags are appended to `malformed`,
// which therefore has to start empty for its indices to match `stage.levels`.
std::optional<StageData> ParseStage(std::string_view text, const std::string& file, int firstLevel,
                                    std::vector<Problem>& problems, std::vector<bool>* malformed) {
    const auto doc = ParseJson(text, file, problems);
    if (!doc) {
        return std::nullopt;
    }
    auto report = [&](std::string reason) {
        problems.push_back(Problem{file, 0, {}, std::move(reason)});
    };
    if (!doc->is_object()) {
        report("the stage file is not an object");
        return std::nullopt;
    }
    StageData stage;
    stage.stage_id = TextMember(*doc, "stage_id", report);
    const json* levels = Member(*doc, "levels");
    if (levels == nullptr || levels->is_null()) {
        return stage;
    }
    if (!levels->is_array()) {
        report("\"levels\" is not an array");
        return stage;
    }
    for (size_t i = 0; i < levels->size(); ++i) {
        bool bad = false;
        // Numbers run on from `firstLevel`: in a stage that starts at level 21, the third entry is
        // reported as level 23.
        stage.levels.push_back(
            ParseLevel((*levels)[i], file, firstLevel + static_cast<int>(i), problems, bad));
        if (malformed != nullptr) {
            malformed->push_back(bad);
        }
    }
    return stage;
}

// An ordered_json keeps members in the order they are first assigned, so the order of these
// statements is the order in the file. dump() without an indent gives the compact form.
std::string WriteMap(const MapData& map) {
    ordered_json doc;
    doc["update_at"] = map.update_at;
    // Set to an array before the loop so that a map without stages is written with [] rather than
    // null.
    doc["stages"] = ordered_json::array();
    for (const StageDesc& s : map.stages) {
        ordered_json d;
        d["stage_id"] = s.stage_id;
        d["level_count"] = s.level_count;
        d["url"] = s.url;
        doc["stages"].push_back(std::move(d));
    }
    return doc.dump();
}

std::string WriteStage(const StageData& stage) {
    ordered_json doc;
    doc["stage_id"] = stage.stage_id;
    doc["levels"] = ordered_json::array();
    for (const LevelData& level : stage.levels) {
        ordered_json l;
        l["puzzle_id"] = level.puzzle_id;
        l["tubes"] = level.tubes;
        // Starts as an array for the same reason: a level without steps gets [], not null.
        ordered_json steps = ordered_json::array();
        for (const auto& [from, to] : level.steps) {
            steps.push_back({from, to});
        }
        l["steps"] = std::move(steps);
        doc["levels"].push_back(std::move(l));
    }
    return doc.dump();
}

std::optional<std::vector<Rgba>> ParsePalette(std::string_view text, const std::string& file,
                                              std::vector<Problem>& problems) {
    const auto doc = ParseJson(text, file, problems);
    if (!doc) {
        return std::nullopt;
    }
    const json* list = Member(*doc, "colorList");
    if (list == nullptr || !list->is_array()) {
        problems.push_back(Problem{file, 0, {}, "\"colorList\" is missing or not an array"});
        return std::nullopt;
    }
    std::vector<Rgba> colours;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        const bool ok =
            c.is_array() && c.size() == 4 &&
            std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); });
        // One bad entry rejects the whole palette. A colour's id is its position in the list, so
        // skipping an entry would shift the ids of all later colours.
        if (!ok) {
            problems.push_back(
                Problem{file,
                        0,
                        {},
                        "colour " + std::to_string(i) + " is not four numbers: " + Describe(c)});
            return std::nullopt;
        }
        colours.push_back(
            Rgba{c[0].get<double>(), c[1].get<double>(), c[2].get<double>(), c[3].get<double>()});
    }
    return colours;
}

// The component order r, g, b, a has to match the indices 0 to 3 that ParsePalette reads.
std::string WritePalette(const std::vector<Rgba>& colours) {
    ordered_json list = ordered_json::array();
    for (const Rgba& c : colours) {
        list.push_back({c.r, c.g, c.b, c.a});
    }
    ordered_json doc;
    doc["colorList"] = std::move(list);
    return doc.dump();
}

// Entries past the first 255 are dropped. The highest id is then 254, which fits a byte and leaves
// 255 free to mean kEmptyColour.
ColourClasses::ColourClasses(const std::vector<Rgba>& palette)
    : idCount_(std::min<int>(static_cast<int>(palette.size()), kMaxIds)) {
    auto same = [](const Rgba& x, const Rgba& y) {
        const double dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
        // The limit is on the squared distance, so it allows a distance of just under 0.00001. Two
        // colours apart by 0.000001 in one component give 1e-12 and are the same; apart by 0.0001
        // they give 1e-8 and differ.
        return dr * dr + dg * dg + db * db + da * da < 1e-10;
    };
    classes_.assign(idCount_, 0);
    for (int id = 1; id < idCount_; ++id) {
        int cls = id;
        // Searching upwards from 0 finds the smallest equal id first: if entries 2 and 5 are equal
        // and differ from the rest, id 5 gets class 2 and id 2 keeps its own.
        for (int j = 0; j < id; ++j) {
            if (same(palette[j], palette[id])) {
                // A match with entry 0 must not become class 0, which means a free slot: the
                // segment looks empty but still takes up its place in the tube.
                cls = j == 0 ? kEmptyColour : j;
                break;
            }
        }
        classes_[id] = static_cast<uint8_t>(cls);
    }
}

uint8_t ColourClasses::classOf(int id) const {
    if (id == 0) {
        return 0;
    }
    // A palette with no entries has an idCount of 0, so each id except 0 ends here. That differs
    // from a default-constructed object, which has no palette and maps ids 1 to 254 onto
    // themselves below.
    if (id < 0 || id >= idCount_) {
        return kEmptyColour;  // shows and compares as the empty colour
    }
    return classes_.empty() ? static_cast<uint8_t>(id) : classes_[id];
}

std::vector<std::string> ShapeProblems(const LevelData& level, const ColourClasses& colours) {
    std::vector<std::string> out;
    if (level.tubes.empty()) {
        out.push_back("the level has no tubes");
    }
    for (size_t t = 0; t < level.tubes.size(); ++t) {
        const std::vector<int32_t>& tube = level.tubes[t];
        const std::string name = "tube " + std::to_string(t);
        if (tube.empty()) {
            out.push_back(name + " has no slots");
        }
        bool seenSegment = false;
        for (size_t s = 0; s < tube.size(); ++s) {
            // Slots run from the top, so zeros are fine until the first segment: [0, 0, 3, 3]
            // passes, while [0, 3, 0, 3] is reported at slot 2. The break limits this to one
            // report per tube and leaves the ids further down unchecked.
            if (tube[s] == 0) {
                if (seenSegment) {
                    out.push_back(name + " has a free slot below a segment (slot " +
                                  std::to_string(s) + " from the top)");
                    break;
                }
                continue;
            }
            seenSegment = true;
            if (tube[s] < 0 || tube[s] >= colours.idCount()) {
                out.push_back(name + " slot " + std::to_string(s) + ": colour id " +
                              std::to_string(tube[s]) + " is outside the palette (ids 0.." +
                              std::to_string(colours.idCount() - 1) + ")");
            }
        }
    }
    return out;
}

Board ToBoard(const LevelData& level, const ColourClasses& colours) {
    std::vector<int> capacities;
    std::vector<std::vector<uint8_t>> bottomUp;
    for (const std::vector<int32_t>& tube : level.tubes) {
        capacities.push_back(static_cast<int>(tube.size()));
        std::vector<uint8_t> segments;
        // Reads from the bottom slot up to the first free one: [0, 5, 5, 2] gives 2, 5, 5 in a
        // tube of capacity 4. Segments above a gap would be lost, hence the need for a sound
        // shape. The test is on the stored id, not the class, so a segment of class kEmptyColour
        // is kept.
        for (auto it = tube.rbegin(); it != tube.rend() && *it != 0; ++it) {
            segments.push_back(colours.classOf(*it));
        }
        bottomUp.push_back(std::move(segments));
    }
    return Board(capacities, bottomUp);
}

std::vector<std::vector<int>> ToTubes(const Board& board) {
    std::vector<std::vector<int>> out;
    for (int t = 0; t < board.tubeCount(); ++t) {
        std::vector<int> tube(board.capacity(t), 0);
        for (int s = 0; s < board.count(t); ++s) {
            // Undoes the reversal in ToBoard: with capacity 4 and 3 segments, the bottom one goes
            // to index 3, the top one to index 1, and index 0 stays 0 as the free slot.
            tube[board.capacity(t) - 1 - s] = board.at(t, s);
        }
        out.push_back(std::move(tube));
    }
    return out;
}

// Returns the first reason found, so the order of the checks matters: the shape is tested first
// because ToBoard relies on it, and a board that is already won is rejected before its steps are
// looked at.
std::optional<std::string> ReplayProblem(const LevelData& level, const ColourClasses& colours) {
    if (const auto shape = ShapeProblems(level, colours); !shape.empty()) {
        return shape.front();
    }
    Board board = ToBoard(level, colours);
    if (board.isWon()) {
        return "the level is already won before the first pour";
    }
    if (level.steps.empty()) {
        return "the level has no stored solution";
    }
    const int tubes = board.tubeCount();
    const std::vector<Move> steps = StepsOf(level);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Move& m = steps[i];
        const std::string step = "step " + std::to_string(i + 1) + " [" + std::to_string(m.from) +
                                 "," + std::to_string(m.to) + "]";
        // Both indices are checked before the pour, so the board is only asked about tubes it has.
        for (int tube : {m.from, m.to}) {
            if (tube < 0 || tube >= tubes) {
                return step + " names tube " + std::to_string(tube) + " but the level has " +
                       std::to_string(tubes) + " tubes";
            }
        }
        // The pour changes `board`, so each step is judged on the position left by the steps
        // before it, and the message shows the position at which the replay stopped.
        if (board.pour(m.from, m.to) == 0) {
            return step + " is not a legal pour from " + board.toString();
        }
        // Winning is allowed only on the last step. If step 6 of 8 wins, i is 5 and 8 - 5 - 1 = 2
        // steps are reported as left over.
        if (board.isWon() && i + 1 < steps.size()) {
            return step + " already wins the level; " + std::to_string(steps.size() - i - 1) +
                   " steps are left over";
        }
    }
    if (!board.isWon()) {
        return "the stored solution ends unsolved at " + board.toString();
    }
    return std::nullopt;
}

}  // namespace levelgen
