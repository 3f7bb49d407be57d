/*
 * Reads the palette strictly by shape, without a range check on the channels, and answers look-ups
 * by colour id without going out of bounds. Load joins the parts: it fetches the asset, runs
 * FromJson and Validate, and gives BuiltIn with a logged reason when one of them fails. Faults in
 * the JSON travel as a JsonReadError from the channel outward, and the functions they pass through
 * put their own index or member name in front.
 */
#include "levels/ColorData.h"

#include "diagnostics/Debuger.h"
#include "engine/resources/Resources.h"

namespace {

// The path of the error is left empty, since only the callers know where the value sits; they add
// it while the exception passes through them.
float ReadChannel(const JsonReader::Json& value) {
    if (!value.is_number()) {
        throw JsonReadError("", "expected a number, found " + JsonReader::Describe(value));
    }
    return value.get<float>();
}

engine::Color ReadColor(const JsonReader::Json& value) {
    engine::Color color;
    if (value.is_array()) {
        if (value.size() < 3 || value.size() > 4) {
            throw JsonReadError(
                "", "a colour needs 3 or 4 channels, found " + std::to_string(value.size()));
        }
        // The pointers let three and four channels share one loop. With [1, 0, 0] the loop ends
        // before &color.a, so alpha stays what a default Color holds; the promise that a missing
        // alpha is 1 rests on that default.
        float* channels[] = {&color.r, &color.g, &color.b, &color.a};
        for (size_t i = 0; i < value.size(); ++i) {
            try {
                *channels[i] = ReadChannel(value[i]);
            } catch (JsonReadError& e) {
                // For a bad blue channel in entry 5 this adds 2; FromJson then adds 5 and after it
                // "colorList", so the path is built from the inside out.
                e.PrependIndex(i);
                throw;
            }
        }
        return color;
    }
    if (value.is_object()) {
        const std::pair<const char*, float*> channels[] = {
            {"r", &color.r}, {"g", &color.g}, {"b", &color.b}, {"a", &color.a}};
        for (const auto& [name, out] : channels) {
            const JsonReader::Json* channel = JsonReader::Member(value, name);
            if (channel == nullptr) {
                // Alpha is the one channel that may be absent; comparing the target pointer tells
                // it from the other three.
                if (out == &color.a) {
                    continue;
                }
                throw JsonReadError(name, "missing channel");
            }
            try {
                *out = ReadChannel(*channel);
            } catch (JsonReadError& e) {
                e.PrependMember(name);
                throw;
            }
        }
        return color;
    }
    throw JsonReadError("", "expected a colour, found " + JsonReader::Describe(value));
}

}  // namespace

engine::Color ColorData::GetColor(int index) const {
    if (colorList.empty()) {
        return engine::Color::clear();
    }
    // With the 13 built-in entries, ids 0 to 12 give their own colour, while -1 and 13 give entry
    // 0.
    if (index < 0 || static_cast<size_t>(index) >= colorList.size()) {
        return colorList[0];
    }
    return colorList[static_cast<size_t>(index)];
}

ColorData ColorData::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    ColorData data;
    if (json.is_null()) {
        return data;
    }
    const JsonReader::Json* list = JsonReader::Member(json, "colorList");
    // A missing or null list is no error at this point: the result is an empty palette, which Load
    // then turns down through Validate.
    if (list == nullptr || list->is_null()) {
        return data;
    }
    if (!list->is_array()) {
        throw JsonReadError("colorList", "expected an array, found " + JsonReader::Describe(*list));
    }
    data.colorList.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            data.colorList.push_back(ReadColor((*list)[i]));
        } catch (JsonReadError& e) {
            e.PrependIndex(i);
            e.PrependMember("colorList");
            throw;
        }
    }
    return data;
}

std::optional<std::string> ColorData::Validate() const {
    if (colorList.empty()) {
        return "it holds no colours";
    }
    if (colorList.size() < 2) {
        return "it holds only the empty colour";
    }
    return std::nullopt;
}

std::optional<ColorData> ColorData::Parse(std::string_view text, std::string* error) {
    return JsonReader::ParseRecord<ColorData>(text, error);
}

// Load returns this palette without checking it, so it has to satisfy Validate by itself: a fully
// transparent entry 0 with opaque colours after it.
ColorData ColorData::BuiltIn() {
    ColorData palette;
    palette.colorList = {
        {0.0000f, 0.0000f, 0.0000f, 0.0000f}, {0.8275f, 0.2510f, 0.0000f, 1.0000f},
        {0.9451f, 0.6118f, 0.0196f, 1.0000f}, {1.0000f, 0.9882f, 0.2627f, 1.0000f},
        {0.7490f, 0.9098f, 0.6392f, 1.0000f}, {0.0588f, 0.5608f, 0.4000f, 1.0000f},
        {0.2667f, 0.8706f, 0.9569f, 1.0000f}, {0.5020f, 0.5961f, 1.0000f, 1.0000f},
        {0.4745f, 0.2902f, 1.0000f, 1.0000f}, {0.7725f, 0.4627f, 0.6431f, 1.0000f},
        {0.9216f, 0.9843f, 0.9490f, 1.0000f}, {0.4549f, 0.2235f, 0.1490f, 1.0000f},
        {0.6941f, 0.7098f, 0.6588f, 1.0000f},
    };
    return palette;
}

ColorData ColorData::Load() {
    std::optional<nlohmann::json> json = engine::Resources::LoadSettingsJson(ResourcePath);
    if (!json) {
        Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                               "\" is missing; the built-in palette is used");
        return BuiltIn();
    }
    // FromJson throws its reason while Validate returns one, hence the two failure branches. Only
    // JsonReadError is caught here; another kind of exception goes on to the caller.
    try {
        ColorData palette = FromJson(JsonReader::Json(*json));
        if (const std::optional<std::string> problem = palette.Validate()) {
            Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                                   "\" cannot colour a level: " + *problem +
                                                   "; the built-in palette is used");
            return BuiltIn();
        }
        return palette;
    } catch (const JsonReadError& e) {
        Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                               "\" cannot be read: " + e.message() +
                                               "; the built-in palette is used");
        return BuiltIn();
    }
}
