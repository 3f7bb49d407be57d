// The binary object-graph codec on its own: the exact bytes of text streams, round trips of the
// game's records, the other encodings a standard stream may use for the same graph, and
// refusal of damaged or hostile streams.
//
// Index: exact bytes of text streams (top); records: round trips of the game's records and the
// other encodings a standard stream may use; bad input: damaged and hostile streams.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "storage/LocalSetting.h"
#include "storage/RecordFields.h"
#include "storage/StorageTool.h"
#include "storage/UserData.h"
#include "storage/nrbf/NrbfReader.h"
#include "storage/nrbf/NrbfWriter.h"

namespace {

using namespace Tools::Nrbf;
using storage_test::AsBytes;
using storage_test::SampleSetting;
using storage_test::SampleUser;

// Hand-written streams below declare their library under this name, and the writer's output is
// checked against it too.
constexpr std::string_view kLib = StorageTool::LibraryName;

// Callers often pass a temporary such as w.Take(), so the returned Document must hold nothing that
// points into `bytes`.
Document DecodeString(const std::string& bytes) {
    return Reader::Decode(AsBytes(bytes));
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up index the table correctly: 0xFF
    // gives 15 and 15, "FF", whereas a signed char would shift to a negative index.
    for (unsigned char c : bytes) {
        // A space goes before each byte but the first, so n bytes give 3n - 1 characters; the
        // prefix test below turns this round to count bytes.
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST(NrbfText, AbcIsTheDocumentedTwentySevenBytes) {
    // 17 header bytes (record type 00, root id 1, header id -1, version 1 and 0), then string
    // record 06 with id 1, length 03, the three letters, and the end record 0B: 17 + 1 + 4 + 1 + 3
    // + 1 = 27.
    EXPECT_EQ(Hex(Writer::WriteText("abc")),
              "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 06 01 00 00 00 03 61 62 63 0B");
}

TEST(NrbfText, LengthPrefixGrowsBySevenBitGroupsAndRoundTrips) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // The lengths sit on both sides of each point where the prefix gains a byte. Seven bits go
    // into a byte, lowest first, and the high bit says that more follow: 128 has low bits 0,
    // giving 80, then 1, giving 01.
    const std::vector<Case> cases = {
        {0, "00"},        {1, "01"},           {127, "7F"},           {128, "80 01"},
        {16383, "FF 7F"}, {16384, "80 80 01"}, {2097151, "FF FF 7F"}, {2097152, "80 80 80 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        const std::string bytes = Writer::WriteText(text);
        // Recovers the byte count from the spaced hex text: "80 01" has 5 characters, and (5 + 1)
        // / 3 = 2.
        const std::size_t prefixBytes = (c.prefix.size() + 1) / 3;
        // 17 header bytes, 5 for the record type and id, the prefix, the text itself, and 1 for
        // the end record.
        ASSERT_EQ(bytes.size(), 17 + 5 + prefixBytes + c.length + 1);
        // The prefix starts at offset 22, right after the header and the string record's type and
        // id.
        EXPECT_EQ(Hex(std::string_view(bytes).substr(22, prefixBytes)), c.prefix);
        const Document doc = DecodeString(bytes);
        // Must be an ASSERT: it covers both a null root and a root of another kind, and the next
        // line dereferences the root.
        ASSERT_NE(std::get_if<StringObject>(doc.Root()), nullptr);
        EXPECT_EQ(std::get<StringObject>(*doc.Root()).value, text);
    }
}

TEST(NrbfText, NonAsciiTextCountsBytesNotCharacters) {
    const std::string text = "【本地读取数据异常】";  // 10 characters, 30 UTF-8 bytes
    const std::string bytes = Writer::WriteText(text);
    // 30 is below 128, so the prefix is the single byte at offset 22; a count of characters would
    // put 10 there.
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 30);
    EXPECT_EQ(std::get<StringObject>(*DecodeString(bytes).Root()).value, text);
}

// ---- records ------------------------------------------------------------------------------

template <class T>
T RoundTrip(const T& record) {
    // Kept in a local because the root handed to FromRecord is looked up in this document, which
    // has to outlive the conversion.
    const Document doc = DecodeString(StorageTool::SerialiseRecord(record));
    return T::FromRecord(doc, RecordFields::Root(doc, T::TypeName));
}

TEST(NrbfRecords, GameRecordsRoundTrip) {
    UserData user = SampleUser();
    EXPECT_EQ(RoundTrip(user), user);
    // The second pass covers the edge values: no timestamp text at all, and the smallest date.
    user.UserCreatedTimestamp.reset();
    user.LastGameTime = DateTime::MinValue();
    EXPECT_EQ(RoundTrip(user), user);

    LocalSetting setting = SampleSetting();
    EXPECT_EQ(RoundTrip(setting), setting);
    setting.Language = static_cast<LanguageType>(42);  // kept even when out of the list
    EXPECT_EQ(RoundTrip(setting), setting);
}

TEST(NrbfRecords, WriterLaysOutMembersInDeclarationOrderWithStandardIds) {
    const Document doc = DecodeString(StorageTool::SerialiseRecord(SampleSetting()));
    const auto& root = std::get<ClassObject>(*doc.Root());
    // Ids are handed out in one sequence shared by objects and libraries: the root takes 1, the
    // library 2, and the next object 3, negated when it is a value type.
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(
        root.metadata->memberNames,
        (std::vector<std::string_view>{"Sound", "Music", "Vibration", "Language", "CheatMode"}));
    EXPECT_EQ(doc.LibraryName(2), std::string(kLib));
    const ClassObject* language = doc.AsClass(*root.Member("Language"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->id, -3);  // after the root (1) and the library (2), as a value type
    EXPECT_EQ(language->Name(), "LanguageType");
    // An enumeration travels as a class with one Int32 member, `value__`, so the number is read
    // one level below the Language member.
    EXPECT_EQ(std::get<std::int32_t>(*language->Member("value__")), 6);

    const Document user = DecodeString(StorageTool::SerialiseRecord(SampleUser()));
    const auto& userRoot = std::get<ClassObject>(*user.Root());
    // The text is an object of its own, so the member holds a Ref to it. Its id is the third in
    // the sequence and stays positive, unlike the enumeration's -3.
    EXPECT_EQ(std::get<Ref>(*userRoot.Member("UserCreatedTimestamp")).id, 3);
}

// The other ways a stream may carry the same progress record.
MemberSpec Prim(std::string_view name, PrimitiveType type) {
    MemberSpec m;
    m.name = name;
    m.primitive = type;
    return m;
}
// The class name is passed for SystemClass and Class members, and the library id for Class members
// only; the String and Object members below leave both at their defaults.
MemberSpec Typed(std::string_view name, BinaryType binary, std::string_view className = {},
                 std::int32_t libraryId = 0) {
    MemberSpec m;
    m.name = name;
    m.binary = binary;
    m.className = className;
    m.libraryId = libraryId;
    return m;
}

// The cases write their values in this order, and a value belongs to a member by position alone,
// so a change here needs the same change in each list of writes.
const std::vector<std::string_view> kUserMembers = {
    "Level",       "UserCreatedTimestamp", "LastGameTime", "GapDays", "LastPopRateGameTime",
    "HasShowRate", "HasFinishRate"};

// Writes the date as a nested class without a library id. The two values must follow the order of
// the member list, ticks first, because nothing in the stream names them again.
void WriteDateAsSystemClass(Writer& w, std::int32_t id, DateTime value) {
    w.SystemClassWithMembersAndTypes(
        id, "System.DateTime",
        {Prim("ticks", PrimitiveType::Int64), Prim("dateData", PrimitiveType::UInt64)});
    w.Primitive(value.Ticks()).Primitive(value.raw);
}

TEST(NrbfRecords, ReaderAcceptsEveryStandardEncodingOfTheProgressRecord) {
    const UserData expected = SampleUser();
    struct Case {
        const char* name;
        std::function<void(Writer&)> write;
    };
    // Each case writes only the record with root id 1 and whatever it refers to; the loop below
    // adds the header, library 2 and the message end around it.
    const std::vector<Case> cases = {
        {"members typed as objects with typed primitive values",
         [&](Writer& w) {
             std::vector<MemberSpec> members;
             for (std::string_view m : kUserMembers) {
                 // An Object member says nothing about the value's type, so each primitive has to
                 // come as a record that carries its own type code; a bare Int32 would be read as
                 // a record type.
                 members.push_back(Typed(m, BinaryType::Object));
             }
             w.ClassWithMembersAndTypes(1, "UserData", members, 2);
             w.MemberPrimitiveTyped(expected.Level).String(3, *expected.UserCreatedTimestamp);
             w.MemberPrimitiveTyped(expected.LastGameTime).MemberPrimitiveTyped(expected.GapDays);
             w.MemberPrimitiveTyped(expected.LastPopRateGameTime);
             w.MemberPrimitiveTyped(expected.HasShowRate)
                 .MemberPrimitiveTyped(expected.HasFinishRate);
         }},
        {"class without member types",
         [&](Writer& w) {
             // Only names are stored here, so the reader has no member types to go by and the
             // values again come as self-describing records.
             w.ClassWithMembers(1, "UserData", kUserMembers, 2);
             w.MemberPrimitiveTyped(expected.Level).String(3, *expected.UserCreatedTimestamp);
             w.MemberPrimitiveTyped(expected.LastGameTime).MemberPrimitiveTyped(expected.GapDays);
             w.MemberPrimitiveTyped(expected.LastPopRateGameTime);
             w.MemberPrimitiveTyped(expected.HasShowRate)
                 .MemberPrimitiveTyped(expected.HasFinishRate);
         }},
        {"text as a reference to a string written after the record, dates as system classes",
         [&](Writer& w) {
             w.ClassWithMembersAndTypes(
                 1, "UserData",
                 {Prim("Level", PrimitiveType::Int32),
                  Typed("UserCreatedTimestamp", BinaryType::String),
                  Typed("LastGameTime", BinaryType::SystemClass, "System.DateTime"),
                  Prim("GapDays", PrimitiveType::Int32),
                  Typed("LastPopRateGameTime", BinaryType::SystemClass, "System.DateTime"),
                  Prim("HasShowRate", PrimitiveType::Boolean),
                  Prim("HasFinishRate", PrimitiveType::Boolean)},
                 2);
             // A forward reference: string 9 does not exist yet when the reader meets it, so it
             // can be resolved only after later records have been read.
             w.Primitive(expected.Level).MemberReference(9);
             WriteDateAsSystemClass(w, 4, expected.LastGameTime);
             w.Primitive(expected.GapDays);
             // Object 5 borrows the description of object 4 and therefore carries values only. The
             // first date has to be written before it.
             w.ClassWithId(5, 4).Primitive(expected.LastPopRateGameTime.Ticks());
             w.Primitive(expected.LastPopRateGameTime.raw);
             w.Primitive(expected.HasShowRate).Primitive(expected.HasFinishRate);
             // Written once the root has all seven values, so it stands as a top-level record and
             // fills no member.
             w.String(9, *expected.UserCreatedTimestamp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        w.Header().Library(2, kLib);
        c.write(w);
        w.MessageEnd();
        const Document doc = DecodeString(w.Take());
        EXPECT_EQ(UserData::FromRecord(doc, RecordFields::Root(doc, "UserData")), expected);
    }
}

TEST(NrbfRecords, ReaderAcceptsEnumerationsByClassIdLateLibrariesAndPlainValues) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> write;
        LanguageType expected;
    };
    // Only the Language member differs between the cases. The values written must keep this order:
    // three trues, the language, then false for CheatMode.
    const auto settingMembers = [](MemberSpec language) {
        return std::vector<MemberSpec>{Prim("Sound", PrimitiveType::Boolean),
                                       Prim("Music", PrimitiveType::Boolean),
                                       Prim("Vibration", PrimitiveType::Boolean), language,
                                       Prim("CheatMode", PrimitiveType::Boolean)};
    };
    const std::vector<Case> cases = {
        {"enumeration class already described elsewhere, used by id",
         [&](Writer& w) {
             w.Library(2, kLib);
             // Object 7 comes before the root, so the root must be found by its id and not as the
             // first record. Its own value, 0, differs from the expected 3, which shows up a
             // reader that takes the wrong object.
             w.ClassWithMembersAndTypes(7, "LanguageType", {Prim("value__", PrimitiveType::Int32)},
                                        2)
                 .Primitive(std::int32_t{0});
             w.ClassWithMembersAndTypes(
                 1, "LocalSetting",
                 settingMembers(Typed("Language", BinaryType::Class, "LanguageType", 2)), 2);
             w.Primitive(true).Primitive(true).Primitive(true);
             // Uses the description from object 7 with a value of its own, 3, under a new negative
             // id.
             w.ClassWithId(-8, 7).Primitive(std::int32_t{3});
             w.Primitive(false);
         },
         LanguageType::German},
        {"library record placed just before the nested enumeration",
         [&](Writer& w) {
             w.Library(2, kLib);
             // Names library 5 before any record defines it. The reader can therefore not demand
             // the library when it reads the member's type, only when it reads the class itself.
             w.ClassWithMembersAndTypes(
                 1, "LocalSetting",
                 settingMembers(Typed("Language", BinaryType::Class, "LanguageType", 5)), 2);
             w.Primitive(true).Primitive(true).Primitive(true);
             // A library record between two member values fills no member; the next record still
             // supplies Language.
             w.Library(5, "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
             w.ClassWithMembersAndTypes(-3, "LanguageType", {Prim("value__", PrimitiveType::Int32)},
                                        5)
                 .Primitive(std::int32_t{8});
             w.Primitive(false);
         },
         LanguageType::Spanish},
        {"language stored as a plain Int32",
         [&](Writer& w) {
             w.Library(2, kLib);
             // Here the member has no nested class at all, so the conversion has to take the
             // number straight from the member: 1 becomes Japanese.
             w.ClassWithMembersAndTypes(1, "LocalSetting",
                                        settingMembers(Prim("Language", PrimitiveType::Int32)), 2);
             w.Primitive(true).Primitive(true).Primitive(true).Primitive(std::int32_t{1});
             w.Primitive(false);
         },
         LanguageType::Japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        w.Header();
        c.write(w);
        w.MessageEnd();
        const Document doc = DecodeString(w.Take());
        const LocalSetting s =
            LocalSetting::FromRecord(doc, RecordFields::Root(doc, "LocalSetting"));
        EXPECT_EQ(s.Language, c.expected);
        EXPECT_TRUE(s.Sound && s.Music && s.Vibration && !s.CheatMode);
    }
}

TEST(NrbfGraph, SharedStringsNullRunsAndArraysDecode) {
    // A class of five text members: the first two share one string, three nulls follow as a
    // run; then arrays of every single-dimension kind.
    Writer w;
    w.Header().Library(2, kLib);
    std::vector<MemberSpec> members;
    for (std::string_view m : {"A", "B", "C", "D", "E"}) {
        members.push_back(Typed(m, BinaryType::String));
    }
    w.ClassWithMembersAndTypes(1, "Texts", members, 2);
    // One string, one reference and a run of three nulls make up the five members: 1 + 1 + 3.
    w.String(3, "twice").MemberReference(3).ObjectNullMultiple256(3);
    // The array's four elements are one string, a run of two nulls and a reference back to the
    // root's string, so index 3 is "twice".
    w.ArraySingleString(10, 4).String(11, "x").ObjectNullMultiple(2).MemberReference(3);
    // Elements of a primitive array are bare values; the type is stated once, in the array record.
    w.ArraySinglePrimitive(12, 3, PrimitiveType::Int16)
        .Primitive(std::int16_t{-1})
        .Primitive(std::int16_t{2})
        .Primitive(std::int16_t{300});
    // Elements of an object array are records of their own, so the double carries its type and the
    // null is explicit.
    w.ArraySingleObject(13, 2).MemberPrimitiveTyped(2.5).ObjectNull();
    w.MessageEnd();
    const Document doc = DecodeString(w.Take());
    const auto& root = std::get<ClassObject>(*doc.Root());
    ASSERT_NE(doc.AsString(*root.Member("A")), nullptr);
    // Compares addresses, not text: a shared string has to stay one object, not become two equal
    // copies.
    EXPECT_EQ(doc.AsString(*root.Member("A")), doc.AsString(*root.Member("B")));
    EXPECT_EQ(doc.AsString(*root.Member("B"))->value, "twice");
    for (std::string_view m : {"C", "D", "E"}) {
        EXPECT_TRUE(std::holds_alternative<Null>(*root.Member(m))) << m;
    }
    // Nothing in the root refers to the arrays, so they can be reached only by id.
    const auto& strings = std::get<ArrayObject>(*doc.Find(10));
    ASSERT_EQ(strings.values.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Null>(strings.values[1]));
    EXPECT_EQ(doc.AsString(strings.values[3])->value, "twice");
    const auto& shorts = std::get<ArrayObject>(*doc.Find(12));
    // Value equality also compares the type held, so shorts widened to Int32 would fail here even
    // with equal numbers.
    EXPECT_EQ(shorts.values,
              (std::vector<Value>{std::int16_t{-1}, std::int16_t{2}, std::int16_t{300}}));
    const auto& objects = std::get<ArrayObject>(*doc.Find(13));
    EXPECT_EQ(objects.values, (std::vector<Value>{2.5, Null{}}));
}

TEST(NrbfGraph, ObjectsUnderAnyIdResolveAndOutliveTheDecodedBytes) {
    // Ids of every range a stream may use: counting up, negative (value types), beyond the
    // stream's size; a class described under a large id and used again by id.
    Document doc = [] {
        Writer w;
        w.Header().Library(-9, kLib);
        w.ClassWithMembersAndTypes(
            1, "Holder",
            {Typed("Near", BinaryType::String), Typed("Below", BinaryType::String),
             Typed("Far", BinaryType::Class, "Pair", -9)},
            -9);
        w.String(2, "near").String(-7, "below");
        // Fills the Far member under the largest Int32 id. An array indexed by id could not hold
        // it, so such ids need another kind of lookup.
        w.ClassWithMembersAndTypes(0x7FFFFFFF, "Pair", {Prim("Left", PrimitiveType::Int32)}, -9)
            .Primitive(std::int32_t{5});
        // A top-level object that reuses the class by its large id; Left is 6 here and 5 above, so
        // the two objects cannot be mistaken for each other.
        w.ClassWithId(100000, 0x7FFFFFFF).Primitive(std::int32_t{6});
        w.MessageEnd();
        return DecodeString(w.Take());  // the bytes go away here
    }();
    const auto& root = std::get<ClassObject>(*doc.Root());
    EXPECT_EQ(root.Name(), "Holder");
    EXPECT_EQ(root.metadata->memberNames, (std::vector<std::string_view>{"Near", "Below", "Far"}));
    EXPECT_EQ(doc.AsString(*root.Member("Near"))->value, "near");
    EXPECT_EQ(doc.AsString(*root.Member("Below"))->value, "below");
    const ClassObject* far = doc.AsClass(*root.Member("Far"));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->Name(), "Pair");
    EXPECT_EQ(std::get<std::int32_t>(*far->Member("Left")), 5);
    const auto* again = std::get_if<ClassObject>(doc.Find(100000));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "Pair");
    EXPECT_EQ(std::get<std::int32_t>(*again->Member("Left")), 6);
    EXPECT_EQ(doc.LibraryName(-9), std::string(kLib));
    // Ids that no record used must give null, also right beside used ones: 3 follows 2, and -8
    // lies next to -7.
    EXPECT_EQ(doc.Find(3), nullptr);
    EXPECT_EQ(doc.Find(-8), nullptr);
}

TEST(NrbfGraph, ReferenceCyclesDecodeWithoutFollowingThem) {
    Writer w;
    w.Header().Library(2, kLib);
    // Object 1 points forward to 4 and object 4 back to 1. A reader that expanded references while
    // decoding would never finish.
    w.ClassWithMembersAndTypes(1, "Node", {Typed("Next", BinaryType::Object)}, 2)
        .MemberReference(4);
    w.ClassWithId(4, 1).MemberReference(1);
    w.MessageEnd();
    const Document doc = DecodeString(w.Take());
    const ClassObject* next = doc.AsClass(*std::get<ClassObject>(*doc.Root()).Member("Next"));
    ASSERT_NE(next, nullptr);
    // Address equality shows that the second step returns to the root object itself and not to a
    // copy.
    EXPECT_EQ(doc.AsClass(*next->Member("Next")), &std::get<ClassObject>(*doc.Root()));
}

// ---- bad input ----------------------------------------------------------------------------

std::string NestedObjects(int depth) {
    Writer w;
    w.Header().Library(2, kLib);
    for (int i = 0; i < depth; ++i) {
        w.ClassWithMembersAndTypes(i + 1, "Box" + std::to_string(i),
                                   {Typed("Inner", BinaryType::Object)}, 2);
    }
    // Gives the innermost box its value; with that, all the open boxes are complete.
    w.ObjectNull();
    return w.MessageEnd().Take();
}

TEST(NrbfBadInput, HostileStreamsAreRefusedWithAReason) {
    // Adds no message end, because most bodies must be refused before it would be read. If such a
    // check went missing, decoding would run into the end of the data and give another reason,
    // which the comparison below catches.
    const auto stream = [](const std::function<void(Writer&)>& body) {
        Writer w;
        w.Header().Library(2, kLib);
        body(w);
        return w.Take();
    };
    struct Case {
        const char* name;
        std::string bytes;
        // A part of the expected message. It ties each case to its own check, so that a stream
        // refused for some other cause does not pass.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "end of data"},
        {"not a stream", "hello world", "header"},
        {"no message end", Writer().Header().String(1, "abc").Take(), "end of data"},
        {"other version", Writer().Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).MessageEnd().Take(),
         "version"},
        {"root never written", Writer().Header(5).String(1, "abc").MessageEnd().Take(), "root"},
        {"string longer than the stream",
         Writer().Header().Byte(6).Int32(1).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F).Take(),
         "end of data"},
        {"length prefix of six bytes",
         Writer()
             .Header()
             .Byte(6)
             .Int32(1)
             .Byte(0xFF)
             .Byte(0xFF)
             .Byte(0xFF)
             .Byte(0xFF)
             .Byte(0x7F)
             .Take(),
         "length prefix"},
        {"huge member count",
         stream([](Writer& w) { w.Byte(5).Int32(1).LengthPrefixedString("X").Int32(0x7FFFFFFF); }),
         "member count"},
        {"huge primitive array",
         stream([](Writer& w) { w.ArraySinglePrimitive(1, 0x7FFFFFFF, PrimitiveType::Int64); }),
         "larger than the stream"},
        {"huge null array", stream([](Writer& w) {
             // A few bytes claim 2147483647 values. A null run costs nothing in the stream, so
             // comparing the count with the stream's size as for primitive arrays is not enough;
             // the number of values needs a limit of its own.
             w.ArraySingleObject(1, 0x7FFFFFFF).ObjectNullMultiple(0x7FFFFFFF);
         }),
         "more values"},
        {"null run past the last member", stream([](Writer& w) {
             // The class has one member left to fill, and the run claims two.
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2)
                 .ObjectNullMultiple256(2);
         }),
         "null run"},
        {"reference to nothing", stream([](Writer& w) {
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2)
                 .MemberReference(77);
             // The end has to be written here: until then a later record could still define object
             // 77, as the forward references above do.
             w.MessageEnd();
         }),
         "missing object"},
        {"same id twice", stream([](Writer& w) {
             // The string that fills A claims id 1, which the class around it already holds.
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2).String(1, "x");
         }),
         "used twice"},
        // Ids far from the small counting-up ones a writer hands out are kept apart; a repeat
        // is caught there too.
        {"same negative id twice", stream([](Writer& w) {
             // The first string fills A and the second stands at top level, so the repeat is the
             // only thing wrong with the stream.
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2)
                 .String(-5, "x")
                 .String(-5, "y");
         }),
         "used twice"},
        {"same huge id twice", stream([](Writer& w) {
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2)
                 .String(0x40000000, "x")
                 .String(0x40000000, "y");
         }),
         "used twice"},
        {"library defined twice", stream([](Writer& w) { w.Library(2, "Other"); }),
         "defined twice"},
        {"class described twice", stream([](Writer& w) {
             // The second class record stands where A's value is due and describes id 1 anew.
             // Later records could name that id to borrow its members, so it may have only one
             // description.
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::String)}, 2)
                 .ClassWithMembersAndTypes(1, "U", {}, 2);
         }),
         "described twice"},
        {"class by id for an undescribed class", stream([](Writer& w) { w.ClassWithId(1, 9); }),
         "undescribed"},
        {"class in an undefined library",
         stream([](Writer& w) { w.ClassWithMembersAndTypes(1, "T", {}, 8); }), "undefined library"},
        {"unknown record type", stream([](Writer& w) { w.Byte(0x20); }), "record type 32"},
        {"method call record", stream([](Writer& w) { w.Byte(21); }), "record type 21"},
        {"message end where a value belongs", stream([](Writer& w) {
             w.ClassWithMembersAndTypes(1, "T", {Typed("A", BinaryType::Object)}, 2).MessageEnd();
         }),
         "for a value"},
        {"unknown primitive type", stream([](Writer& w) {
             w.ClassWithMembersAndTypes(1, "T", {Prim("A", static_cast<PrimitiveType>(4))}, 2);
         }),
         "primitive type 4"},
        {"string as an inline primitive", stream([](Writer& w) {
             // String is a valid type code, but text is stored as a string record and never as a
             // bare member value.
             w.ClassWithMembersAndTypes(1, "T", {Prim("A", PrimitiveType::String)}, 2);
         }),
         "no inline value"},
        {"unknown member type", stream([](Writer& w) {
             // Built byte by byte: class record 5, id 1, name "T", one member "A", then the member
             // type 9 under test.
             w.Byte(5).Int32(1).LengthPrefixedString("T").Int32(1).LengthPrefixedString("A").Byte(
                 9);
         }),
         "member type 9"},
        {"deep nesting", NestedObjects(Reader::kMaxDepth + 5), "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeString(c.bytes);
            // Reports the case without leaving the loop, so one accepted stream does not hide the
            // results of the rest. An exception of another type is not caught here and fails the
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // The counterpart of the deep case: nesting just under the limit must still decode, so the
    // limit cannot be tightened unnoticed.
    EXPECT_NO_THROW(DecodeString(NestedObjects(Reader::kMaxDepth - 1)));
}

TEST(NrbfBadInput, EveryTruncationOfARecordFileIsRefused) {
    for (const std::string& full :
         {StorageTool::SerialiseRecord(SampleUser()), StorageTool::SerialiseRecord(SampleSetting()),
          Writer::WriteText("truncated text")}) {
        // Runs from the empty prefix to the one that lacks only the last byte, the message end, so
        // even a stream with all its objects complete is refused without it.
        for (std::size_t length = 0; length < full.size(); ++length) {
            EXPECT_THROW(DecodeString(full.substr(0, length)), FormatError) << length;
        }
        // Shows that the refusals above come from the cut and not from a fault in the full stream.
        EXPECT_NO_THROW(DecodeString(full));
    }
}

}  // namespace
