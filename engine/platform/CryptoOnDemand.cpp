// OpenSSL's libcrypto, loaded on the first digest the game takes (a device id, a record's
// signature), not at every start: it is a large library with many relocations. Each function
// here forwards to libcrypto's own; without the library no digest is made (SHA1 and
// EVP_Digest fail as they would for a bad argument).
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>

#include "engine/platform/LazyLibrary.h"

namespace {

engine::LazyLibrary& Crypto() {
    static engine::LazyLibrary library("libcrypto.so.3");
    return library;
}

template <class F>
F* Get(const char* name) {
    return Crypto().Function<F>(name);
}

}  // namespace

extern "C" {

unsigned char* SHA1(const unsigned char* d, size_t n, unsigned char* md) {
    static auto* f = Get<decltype(SHA1)>("SHA1");
    if (f == nullptr) {
        std::memset(md, 0, SHA_DIGEST_LENGTH);
        return nullptr;
    }
    return f(d, n, md);
}

const EVP_MD* EVP_sha1(void) {
    static auto* f = Get<decltype(EVP_sha1)>("EVP_sha1");
    return f != nullptr ? f() : nullptr;
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE* impl) {
    static auto* f = Get<decltype(EVP_Digest)>("EVP_Digest");
    return f != nullptr && type != nullptr ? f(data, count, md, size, type, impl) : 0;
}

}  // extern "C"
