#pragma once

// Digests and request signatures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Encryption {
  public:
    // SHA-1 of the UTF-8 bytes of `str` as 40 lower-case hexadecimal digits.
    static std::string Sha1(std::string_view str);

    // Signs a JSON object given as text: [time stamp text, signature]. The signature is the
    // SHA-1 of the object's value texts, the signing secret and the time stamp, sorted by UTF-16
    // code unit and joined. Text that is not a JSON object is logged and gives an empty list.
    static std::vector<std::string> getEncryptionResults(std::string_view data);
    // The same at a given time stamp (whole seconds since 1970-01-01 UTC).
    static std::vector<std::string> getEncryptionResults(std::string_view data,
                                                         std::int64_t timeStamp);
};
