#include "levels/ColorData.h"

#include "diagnostics/Debuger.h"
#include "engine/resources/Resources.h"

namespace {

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
        float* channels[] = {&color.r, &color.g, &color.b, &color.a};
        for (size_t i = 0; i < value.size(); ++i) {
            try {
                *channels[i] = ReadChannel(value[i]);
            } catch (JsonReadError& e) {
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

ColorData ColorData::Load() {
    std::optional<nlohmann::json> json = engine::Resources::LoadSettingsJson(ResourcePath);
    if (!json) {
        Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                               "\" is missing; every colour shows as clear");
        return {};
    }
    try {
        ColorData palette = FromJson(JsonReader::Json(*json));
        if (const std::optional<std::string> problem = palette.Validate()) {
            Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                                   "\" cannot colour a level: " + *problem +
                                                   "; every colour shows as clear");
            return {};
        }
        return palette;
    } catch (const JsonReadError& e) {
        Debuger::LogError("【ColorData】", std::string("the palette \"") + ResourcePath +
                                               "\" cannot be read: " + e.message() +
                                               "; every colour shows as clear");
        return {};
    }
}
