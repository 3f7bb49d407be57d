#pragma once
// The ids of the player-facing texts in the localisation data ("70001" to "70023").

class TranslationDefine {
  public:
    TranslationDefine() = delete;

    static constexpr const char* TranslationID_70001 = "70001";  // level number prefix
    static constexpr const char* TranslationID_70002 = "70002";  // privacy-policy caption
    static constexpr const char* TranslationID_70003 = "70003";  // terms-of-use caption
    static constexpr const char* TranslationID_70004 = "70004";  // Next button
    static constexpr const char* TranslationID_70005 = "70005";  // result title
    static constexpr const char* TranslationID_70006 = "70006";  // guide, first level
    static constexpr const char* TranslationID_70007 = "70007";  // guide, second level
    static constexpr const char* TranslationID_70008 = "70008";  // version line prefix
    static constexpr const char* TranslationID_70009 = "70009";  // rating title, no stars yet
    static constexpr const char* TranslationID_70010 = "70010";  // rating title, 1-3 stars
    static constexpr const char* TranslationID_70011 = "70011";  // rating description, 1-3 stars
    static constexpr const char* TranslationID_70012 = "70012";  // not used
    static constexpr const char* TranslationID_70013 = "70013";  // comment placeholder, 1-3 stars
    static constexpr const char* TranslationID_70014 = "70014";  // 4 stars title; thank-you title
    static constexpr const char* TranslationID_70015 = "70015";  // rating description, 4 stars
    static constexpr const char* TranslationID_70016 = "70016";  // comment placeholder, 4 stars
    static constexpr const char* TranslationID_70017 = "70017";  // not used
    static constexpr const char* TranslationID_70018 = "70018";  // not used
    static constexpr const char* TranslationID_70019 = "70019";  // thank-you description
    static constexpr const char* TranslationID_70020 = "70020";  // commit button before rating
    static constexpr const char* TranslationID_70021 = "70021";  // commit after rating; Next
    static constexpr const char* TranslationID_70022 = "70022";  // consent explanation
    static constexpr const char* TranslationID_70023 = "70023";  // share message
};
