// libcurl, loaded on the first call of any of its functions that the game uses (most runs never
// go online, and curl brings some thirty shared objects with it). Each function here forwards
// to libcurl's own; without libcurl a request fails: no handle, or CURLE_FAILED_INIT.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "engine/platform/LazyLibrary.h"

namespace {

engine::LazyLibrary& Curl() {
    static engine::LazyLibrary library("libcurl.so.4");
    return library;
}

template <class F>
F* Get(const char* name) {
    return Curl().Function<F>(name);
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    static auto* f = Get<decltype(curl_global_init)>("curl_global_init");
    return f != nullptr ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    static auto* f = Get<decltype(curl_easy_init)>("curl_easy_init");
    return f != nullptr ? f() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    static auto* f = Get<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
    if (f != nullptr) {
        f(curl);
    }
}

CURLcode curl_easy_perform(CURL* curl) {
    static auto* f = Get<decltype(curl_easy_perform)>("curl_easy_perform");
    return f != nullptr ? f(curl) : CURLE_FAILED_INIT;
}

// An option's value is one long, pointer, function pointer or curl_off_t; which one its number
// says (CURLOPTTYPE_*).
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static auto* f = Get<decltype(curl_easy_setopt)>("curl_easy_setopt");
    if (f == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, option);
    CURLcode code = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = f(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_OFF_T) {
        // Object and function pointers travel alike through varargs on the platforms we build.
        code = f(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = f(curl, option, va_arg(args, curl_off_t));
    } else {
        code = f(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return code;
}

// Every piece of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static auto* f = Get<decltype(curl_easy_getinfo)>("curl_easy_getinfo");
    if (f == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return f(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    static auto* f = Get<decltype(curl_easy_strerror)>("curl_easy_strerror");
    return f != nullptr ? f(code) : "libcurl is not available";
}

curl_version_info_data* curl_version_info(CURLversion version) {
    static auto* f = Get<decltype(curl_version_info)>("curl_version_info");
    return f != nullptr ? f(version) : nullptr;
}

char* curl_easy_escape(CURL* curl, const char* text, int length) {
    static auto* f = Get<decltype(curl_easy_escape)>("curl_easy_escape");
    return f != nullptr ? f(curl, text, length) : nullptr;
}

void curl_free(void* p) {
    static auto* f = Get<decltype(curl_free)>("curl_free");
    if (f != nullptr) {
        f(p);
    }
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    static auto* f = Get<decltype(curl_slist_append)>("curl_slist_append");
    return f != nullptr ? f(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    static auto* f = Get<decltype(curl_slist_free_all)>("curl_slist_free_all");
    if (f != nullptr) {
        f(list);
    }
}

CURLM* curl_multi_init(void) {
    static auto* f = Get<decltype(curl_multi_init)>("curl_multi_init");
    return f != nullptr ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    static auto* f = Get<decltype(curl_multi_cleanup)>("curl_multi_cleanup");
    return f != nullptr ? f(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    static auto* f = Get<decltype(curl_multi_add_handle)>("curl_multi_add_handle");
    return f != nullptr ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    static auto* f = Get<decltype(curl_multi_remove_handle)>("curl_multi_remove_handle");
    return f != nullptr ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    static auto* f = Get<decltype(curl_multi_perform)>("curl_multi_perform");
    return f != nullptr ? f(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    static auto* f = Get<decltype(curl_multi_info_read)>("curl_multi_info_read");
    return f != nullptr ? f(multi, left) : nullptr;
}

}  // extern "C"
