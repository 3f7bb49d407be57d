// fontconfig, loaded on the first look-up that the known font paths cannot answer
// (FontLibrary::FindFontFileThroughFontconfig, a character no known face has): most starts never
// need it. Each function here forwards to fontconfig's own; without the library no font is
// found through it (the configuration does not load, and the look-ups answer "no match").
#include <fontconfig/fontconfig.h>

#include "engine/platform/LazyLibrary.h"

namespace {

// Built on the first call, so a run that never asks fontconfig anything does not create it.
engine::LazyLibrary& Fontconfig() {
    static engine::LazyLibrary library("libfontconfig.so.1");
    return library;
}

// F is a function type taken by decltype from fontconfig's own header, so the pointer's signature
// follows the declaration it stands in for.
template <class F>
F* Get(const char* name) {
    return Fontconfig().Function<F>(name);
}

}  // namespace

extern "C" {

// Has the name and C linkage of the real function, so FontLibrary's ordinary calls land here. The
// static pointer is looked up once, on the first call. Null makes FontLibrary::Fontconfig log an
// error, and its look-ups stop there.
FcConfig* FcInitLoadConfigAndFonts(void) {
    static auto* f = Get<decltype(FcInitLoadConfigAndFonts)>("FcInitLoadConfigAndFonts");
    return f != nullptr ? f() : nullptr;
}

void FcFini(void) {
    static auto* f = Get<decltype(FcFini)>("FcFini");
    if (f != nullptr) {
        f();
    }
}

// FontLibrary calls this before FcFini, and only for a configuration that was really loaded.
void FcConfigDestroy(FcConfig* config) {
    static auto* f = Get<decltype(FcConfigDestroy)>("FcConfigDestroy");
    if (f != nullptr) {
        f(config);
    }
}

FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    static auto* f = Get<decltype(FcConfigSubstitute)>("FcConfigSubstitute");
    return f != nullptr ? f(config, p, kind) : FcFalse;
}

void FcDefaultSubstitute(FcPattern* pattern) {
    static auto* f = Get<decltype(FcDefaultSubstitute)>("FcDefaultSubstitute");
    if (f != nullptr) {
        f(pattern);
    }
}

// Without the function nothing else would write the result, so it is set here; the null return is
// what callers test.
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    static auto* f = Get<decltype(FcFontMatch)>("FcFontMatch");
    if (f == nullptr) {
        *result = FcResultNoMatch;
        return nullptr;
    }
    return f(config, p, result);
}

// Null here stays harmless to the other wrappers when the whole library is absent, as they then
// forward nothing.
FcPattern* FcPatternCreate(void) {
    static auto* f = Get<decltype(FcPatternCreate)>("FcPatternCreate");
    return f != nullptr ? f() : nullptr;
}

void FcPatternDestroy(FcPattern* p) {
    static auto* f = Get<decltype(FcPatternDestroy)>("FcPatternDestroy");
    if (f != nullptr) {
        f(p);
    }
}

FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) {
    static auto* f = Get<decltype(FcPatternAddString)>("FcPatternAddString");
    return f != nullptr ? f(p, object, s) : FcFalse;
}

FcBool FcPatternAddInteger(FcPattern* p, const char* object, int i) {
    static auto* f = Get<decltype(FcPatternAddInteger)>("FcPatternAddInteger");
    return f != nullptr ? f(p, object, i) : FcFalse;
}

FcBool FcPatternAddCharSet(FcPattern* p, const char* object, const FcCharSet* c) {
    static auto* f = Get<decltype(FcPatternAddCharSet)>("FcPatternAddCharSet");
    return f != nullptr ? f(p, object, c) : FcFalse;
}

// NoMatch also ends the caller's loop over family names at its first step, leaving the family
// unmatched.
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
    static auto* f = Get<decltype(FcPatternGetString)>("FcPatternGetString");
    return f != nullptr ? f(p, object, n, s) : FcResultNoMatch;
}

// When the function is absent, *i is left untouched, so the caller's starting value stands.
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i) {
    static auto* f = Get<decltype(FcPatternGetInteger)>("FcPatternGetInteger");
    return f != nullptr ? f(p, object, n, i) : FcResultNoMatch;
}

FcResult FcPatternGetCharSet(const FcPattern* p, const char* object, int n, FcCharSet** c) {
    static auto* f = Get<decltype(FcPatternGetCharSet)>("FcPatternGetCharSet");
    return f != nullptr ? f(p, object, n, c) : FcResultNoMatch;
}

FcCharSet* FcCharSetCreate(void) {
    static auto* f = Get<decltype(FcCharSetCreate)>("FcCharSetCreate");
    return f != nullptr ? f() : nullptr;
}

void FcCharSetDestroy(FcCharSet* fcs) {
    static auto* f = Get<decltype(FcCharSetDestroy)>("FcCharSetDestroy");
    if (f != nullptr) {
        f(fcs);
    }
}

FcBool FcCharSetAddChar(FcCharSet* fcs, FcChar32 ucs4) {
    static auto* f = Get<decltype(FcCharSetAddChar)>("FcCharSetAddChar");
    return f != nullptr ? f(fcs, ucs4) : FcFalse;
}

// FcFalse makes FaceWithCharacter reject the candidate face.
FcBool FcCharSetHasChar(const FcCharSet* fcs, FcChar32 ucs4) {
    static auto* f = Get<decltype(FcCharSetHasChar)>("FcCharSetHasChar");
    return f != nullptr ? f(fcs, ucs4) : FcFalse;
}

}  // extern "C"
