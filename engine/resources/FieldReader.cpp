/*
 * Converts JSON values to engine types and reports the fields that do not fit. The Convert
 * overloads signal a mismatch only by returning false and write their output only on success, so a
 * member keeps its default. FieldReader looks a field up, hands the value to Convert or takes a
 * path from it, and sends missing or mistyped fields to Error, which counts and logs them. The
 * asset readers share ReadAssetPath and then load through Resources; a load that gives null does
 * overwrite the member.
 */
#include "engine/resources/FieldReader.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace fields {

using nlohmann::json;

bool Convert(const json& j, bool& out) {
    if (!j.is_boolean())
        return false;
    out = j.get<bool>();
    return true;
}

namespace {
template <class I>
bool ConvertInt(const json& j, I& out) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        out = j.get<I>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A float counts as an integer only when it has no fraction: 3.0 becomes 3, while 3.5
        // differs from its floor and is refused. Infinity equals its own floor, so isfinite has to
        // rule it out before the cast.
        if (std::isfinite(d) && d == std::floor(d)) {
            out = static_cast<I>(d);
            return true;
        }
    }
    return false;
}

bool Number(const json& j, float& out) {
    if (!j.is_number())
        return false;
    out = j.get<float>();
    return true;
}

// The caller's array must have room for maxCount floats and be preset with defaults, since slots
// past the JSON array's end are left alone. A bad element stops the loop after earlier slots were
// written, so callers pass a scratch array.
bool Numbers(const json& j, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!Number(j[i], out[i]))
            return false;
    }
    return true;
}

// The first `required` names must be present; later ones may be absent and keep the preset value
// in `out`. A member that is present but not a number fails even when it is optional.
bool Members(const json& j, std::initializer_list<const char*> names, float* out,
             std::size_t required) {
    if (!j.is_object())
        return false;
    std::size_t i = 0;
    for (const char* n : names) {
        auto it = j.find(n);
        if (it == j.end()) {
            if (i < required)
                return false;
        } else if (!Number(*it, out[i])) {
            return false;
        }
        ++i;
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Convert(const json& j, int& out) {
    return ConvertInt(j, out);
}
bool Convert(const json& j, long& out) {
    return ConvertInt(j, out);
}
bool Convert(const json& j, long long& out) {
    return ConvertInt(j, out);
}
bool Convert(const json& j, unsigned& out) {
    // Reading through a signed type lets a negative number be seen and refused before the cast
    // would wrap it to a large positive one.
    long long v = 0;
    if (!ConvertInt(j, v) || v < 0)
        return false;
    out = static_cast<unsigned>(v);
    return true;
}
bool Convert(const json& j, float& out) {
    return Number(j, out);
}
bool Convert(const json& j, double& out) {
    if (!j.is_number())
        return false;
    out = j.get<double>();
    return true;
}
bool Convert(const json& j, std::string& out) {
    if (!j.is_string())
        return false;
    out = j.get<std::string>();
    return true;
}
bool Convert(const json& j, Vector2& out) {
    float v[2] = {0, 0};
    // An array that fails Numbers is not an object, so Members refuses it too, and half-written
    // values in v never reach `out`.
    if (!Numbers(j, v, 2, 2) && !Members(j, {"x", "y"}, v, 2))
        return false;
    out = {v[0], v[1]};
    return true;
}
bool Convert(const json& j, Vector3& out) {
    float v[3] = {0, 0, 0};
    // Two values are enough: [4, 5] gives (4, 5, 0).
    if (!Numbers(j, v, 2, 3) && !Members(j, {"x", "y", "z"}, v, 2))
        return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool Convert(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9))
            return false;
        // Alpha starts at 255, so a six-digit colour is opaque. "#FF8000" has (7 - 1) / 2 = 3
        // channels: FF is 15 * 16 + 15 = 255, 80 is 128 and 00 is 0, and bytes[3] stays 255.
        int bytes[4] = {0, 0, 0, 255};
        std::size_t channels = (s.size() - 1) / 2;
        for (std::size_t k = 0; k < channels; ++k) {
            int hi = Hex(s[1 + 2 * k]), lo = Hex(s[2 + 2 * k]);
            if (hi < 0 || lo < 0)
                return false;
            bytes[k] = hi * 16 + lo;
        }
        out = Color::FromBytes(
            static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
            static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
        return true;
    }
    float v[4] = {0, 0, 0, 1};
    if (!Numbers(j, v, 3, 4) && !Members(j, {"r", "g", "b", "a"}, v, 3))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool Convert(const json& j, Rect& out) {
    float v[4] = {0, 0, 0, 0};
    if (!Numbers(j, v, 4, 4) && !Members(j, {"x", "y", "width", "height"}, v, 4))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool Convert(const json& j, Ease& out) {
    if (j.is_string()) {
        auto e = EaseFromName(j.get<std::string>());
        if (!e)
            return false;
        out = *e;
        return true;
    }
    int v = 0;
    // InOutBounce is the upper limit for numbers, so an Ease with a higher value would be refused
    // here until this bound moves.
    if (!ConvertInt(j, v) || v < 0 || v > static_cast<int>(Ease::InOutBounce))
        return false;
    out = static_cast<Ease>(v);
    return true;
}
bool Convert(const json& j, json& out) {
    out = j;
    return true;
}

// The pointer argument only selects the overload; ReadValue passes null, so no KindName may
// dereference it.
const char* KindName(const bool*) {
    return "true or false";
}
const char* KindName(const int*) {
    return "whole number";
}
const char* KindName(const long*) {
    return "whole number";
}
const char* KindName(const long long*) {
    return "whole number";
}
const char* KindName(const unsigned*) {
    return "whole number of at least 0";
}
const char* KindName(const float*) {
    return "number";
}
const char* KindName(const double*) {
    return "number";
}
const char* KindName(const std::string*) {
    return "text";
}
const char* KindName(const Vector2*) {
    return "[x, y]";
}
const char* KindName(const Vector3*) {
    return "[x, y, z]";
}
const char* KindName(const Color*) {
    return "[r, g, b, a] or \"#RRGGBB\"";
}
const char* KindName(const Rect*) {
    return "[x, y, width, height]";
}
const char* KindName(const Ease*) {
    return "ease name";
}
const char* KindName(const json*) {
    return "JSON";
}

}  // namespace fields

// Only a pointer to `f` is kept, so the JSON must outlive the reader. A non-object leaves it null,
// and every lookup then finds nothing.
FieldReader::FieldReader(const nlohmann::json& f, std::string source, std::string where)
    : fields_(f.is_object() ? &f : nullptr), source_(std::move(source)), where_(std::move(where)) {}

bool FieldReader::Has(std::string_view field) const {
    return Get(field) != nullptr;
}

// Null means the field is absent; a field holding JSON null still gives a valid pointer, which
// lets callers tell the two apart.
const nlohmann::json* FieldReader::Get(std::string_view field) const {
    if (!fields_)
        return nullptr;
    auto it = fields_->find(field);
    return it == fields_->end() ? nullptr : &*it;
}

void FieldReader::Error(std::string_view field, std::string_view message) {
    ++errors_;
    std::string line = source_;
    if (!where_.empty())
        line += " " + where_;
    line += ": field \"";
    line += field;
    line += "\" ";
    line += message;
    Debug::LogError(line);
}

void FieldReader::Missing(std::string_view field) {
    Error(field, "is missing; using the default");
}

void FieldReader::WrongType(std::string_view field, std::string_view expected) {
    Error(field, "has the wrong type (expected " + std::string(expected) + "); using the default");
}

// Unlike an asset path, a bare string is refused here; only an object with a string "ref" counts.
bool FieldReader::RefPath(std::string_view field, const nlohmann::json& j, std::string& path) {
    if (j.is_object()) {
        auto it = j.find("ref");
        if (it != j.end() && it->is_string()) {
            path = it->get<std::string>();
            return true;
        }
    }
    WrongType(field, "{\"ref\": \"path\"}");
    return false;
}

// An explicit null succeeds with an empty path, which the asset readers take as "no asset". A
// missing field returns false and is logged unless optional; a wrong type is logged even when
// optional.
bool FieldReader::ReadAssetPath(std::string_view field, std::string& out, bool optional) {
    const nlohmann::json* j = Get(field);
    if (!j) {
        if (!optional)
            Missing(field);
        return false;
    }
    if (j->is_null()) {
        out.clear();
        return true;
    }
    if (j->is_string()) {
        out = j->get<std::string>();
        return true;
    }
    if (j->is_object()) {
        auto it = j->find("asset");
        if (it != j->end() && it->is_string()) {
            out = it->get<std::string>();
            return true;
        }
    }
    WrongType(field, "{\"asset\": \"resource path\"}");
    return false;
}

// A missing or mistyped field leaves `out` alone, and an empty path clears it and counts as
// success. When loading gives null, `out` is null as well but the result is false. The three
// readers below follow the same rules.
bool FieldReader::ReadSprite(std::string_view field, SpritePtr& out, bool optional) {
    std::string path;
    if (!ReadAssetPath(field, path, optional))
        return false;
    out = path.empty() ? nullptr : Resources::LoadSprite(path);
    return path.empty() || out != nullptr;
}

bool FieldReader::ReadAudioClip(std::string_view field, AudioClipPtr& out, bool optional) {
    std::string path;
    if (!ReadAssetPath(field, path, optional))
        return false;
    out = path.empty() ? nullptr : Resources::LoadAudioClip(path);
    return path.empty() || out != nullptr;
}

bool FieldReader::ReadTemplate(std::string_view field, std::shared_ptr<const Template>& out,
                               bool optional) {
    std::string path;
    if (!ReadAssetPath(field, path, optional))
        return false;
    out = path.empty() ? nullptr : Resources::LoadTemplate(path);
    return path.empty() || out != nullptr;
}

bool FieldReader::ReadTextAsset(std::string_view field, TextAssetPtr& out, bool optional) {
    std::string path;
    if (!ReadAssetPath(field, path, optional))
        return false;
    out = path.empty() ? nullptr : Resources::LoadTextAsset(path);
    return path.empty() || out != nullptr;
}

}  // namespace engine
