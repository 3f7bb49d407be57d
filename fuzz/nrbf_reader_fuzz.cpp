// libFuzzer target for the file store's reader: any input must either decode or be refused with
// a FormatError, and a decoded graph must convert to the game's records or be refused the same
// way. Anything else (a crash, another exception, a hang, a large allocation) is a finding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/LocalSetting.h"
#include "storage/RecordFields.h"
#include "storage/UserData.h"
#include "storage/nrbf/NrbfReader.h"

namespace {

template <class T>
void Convert(const Tools::Nrbf::Document& doc) {
    try {
        (void)T::FromRecord(doc, RecordFields::Root(doc, T::TypeName));
    } catch (const Tools::Nrbf::FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Tools::Nrbf::Document doc = Tools::Nrbf::Reader::Decode({data, size});
        Convert<UserData>(doc);
        Convert<LocalSetting>(doc);
    } catch (const Tools::Nrbf::FormatError&) {
    }
    return 0;
}
