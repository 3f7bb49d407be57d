/*
 * Turns an answer body into a checked JSON object, then reads single members out of it by name.
 * ParseObject comes first, since the readers look members up in the object it returns. Each reader
 * goes through one lookup that merges missing and null, then checks the kind before converting, so
 * a mismatch surfaces as AnswerError rather than as the JSON library's own exception.
 */
#include "services/backend/BackendJson.h"

#include "engine/core/JsonText.h"

namespace ZorviFramework::Ovra::backend_json {

namespace {

// The pointer refers into `obj`, so it holds only while `obj` lives unchanged.
const nlohmann::json* Find(const nlohmann::json& obj, const char* name) {
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void WrongKind(const char* name, const char* kind) {
    throw AnswerError(std::string("member \"") + name + "\" is not " + kind);
}

}  // namespace

nlohmann::json ParseObject(std::string_view body) {
    // Checked before parsing, so an oversized body costs no parse: 65536 bytes still pass, 65537
    // are refused.
    if (body.size() > cfg_MaxAnswerBytes) {
        throw AnswerError("answer of " + std::to_string(body.size()) + " bytes is too large");
    }
    nlohmann::json j = engine::ParseJson(body);
    if (j.is_discarded()) {
        throw AnswerError("answer is not JSON");
    }
    if (!j.is_object()) {
        throw AnswerError("answer is not a JSON object");
    }
    return j;
}

std::string Text(const nlohmann::json& obj, const char* name) {
    const nlohmann::json* v = Find(obj, name);
    if (v == nullptr)
        return {};
    if (!v->is_string())
        WrongKind(name, "a text");
    return v->get<std::string>();
}

bool IsTokenText(std::string_view text) {
    for (char c : text) {
        // Explicit ranges keep the test independent of the locale, and bytes above 127 fail
        // whether char is signed or not.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '+' || c == '/' || c == '=' || c == ':';
        if (!plain)
            return false;
    }
    return true;
}

// A missing member gives an empty text, which passes both checks, so callers that need a token
// must test for empty themselves.
std::string Token(const nlohmann::json& obj, const char* name) {
    std::string token = Text(obj, name);
    if (token.size() > cfg_MaxTokenBytes) {
        throw AnswerError(std::string("member \"") + name + "\" is " +
                          std::to_string(token.size()) + " bytes long, longer than a token");
    }
    if (!IsTokenText(token)) {
        throw AnswerError(std::string("member \"") + name +
                          "\" holds a character no uid or token holds");
    }
    return token;
}

bool Bool(const nlohmann::json& obj, const char* name) {
    const nlohmann::json* v = Find(obj, name);
    if (v == nullptr)
        return false;
    if (!v->is_boolean())
        WrongKind(name, "a boolean");
    return v->get<bool>();
}

std::int64_t Int64(const nlohmann::json& obj, const char* name) {
    const nlohmann::json* v = Find(obj, name);
    if (v == nullptr)
        return 0;
    // Kind follows the JSON spelling: 5 is taken, while 5.0 parses as a floating-point number and
    // is refused.
    if (v->is_number_integer())
        return v->get<std::int64_t>();
    WrongKind(name, "a whole number");
}

double Double(const nlohmann::json& obj, const char* name) {
    const nlohmann::json* v = Find(obj, name);
    if (v == nullptr)
        return 0;
    // Whole numbers pass too, so 5 reads as 5.0.
    if (!v->is_number())
        WrongKind(name, "a number");
    return v->get<double>();
}

const nlohmann::json& Object(const nlohmann::json& obj, const char* name) {
    // Static because a reference is returned; otherwise the result points into `obj`, which must
    // outlive it.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* v = Find(obj, name);
    if (v == nullptr)
        return empty;
    if (!v->is_object())
        WrongKind(name, "an object");
    return *v;
}

}  // namespace ZorviFramework::Ovra::backend_json
