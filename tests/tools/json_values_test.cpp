/*
 * Tests the value converters behind the JSON tool. It checks base64 encoding, the UTF-8 check,
 * parameter words written as JSON and read back, and the exact bytes of scripts. Bad values must
 * throw JsonError, and the message must carry the field context given by the caller.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/catalog.h"
#include "tools/base64.h"
#include "tools/json_values.h"

namespace quib {
namespace {

TEST(Base64, RoundTripsEveryLengthAndRefusesBadText) {
  std::string bytes;
  // Lengths 0 to 39 cover each remainder modulo 3, and the bytes wrap above 127.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << i;
    bytes.push_back(static_cast<char>(i * 37 + 200));
  }
  EXPECT_EQ(encodeBase64("Man"), "TWFu");
  EXPECT_EQ(encodeBase64("Ma"), "TWE=");
  EXPECT_EQ(encodeBase64("M"), "TQ==");
  // Refused: a length not a multiple of 4, padding inside or before the data, too much padding, a
  // newline, a foreign character, and text after the padding.
  for (const char* bad : {"TWF", "TW=u", "T===", "TWFu\n", "TW?u", "=TWF", "TQ==TQ=="})
    EXPECT_FALSE(decodeBase64(bad)) << bad;
}

TEST(Utf8, AcceptsOnlyWellFormedText) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("plain"));
  EXPECT_TRUE(isUtf8(std::string("nul\0inside", 10)));
  EXPECT_TRUE(isUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xE9t\xE9", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\x80", "\xE2\x82"})
    EXPECT_FALSE(isUtf8(bad)) << bad;
}

// Floats are written in their shortest form and must read back bit for bit.
TEST(JsonValues, FloatsRoundTripExactly) {
  std::mt19937 random(7);
  // Random bit patterns include NaNs and subnormals, and each must come back exactly.
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = random();
    Json written = Json::parse(wordToJson(kParamFloat, bits).dump());
    ASSERT_EQ(wordFromJson(kParamFloat, written, "test"), bits) << written.dump();
  }
  for (uint32_t bits : {0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00001u, 0x00000001u}) {
    Json written = Json::parse(wordToJson(kParamFloat, bits).dump());
    EXPECT_EQ(wordFromJson(kParamFloat, written, "test"), bits);
  }
  EXPECT_EQ(wordToJson(kParamFloat, 0x3DCCCCCDu).dump(), "0.1");
}

TEST(JsonValues, NaturalFormsOfEachType) {
  EXPECT_EQ(wordToJson(kParamColour, 0xFF336699u), "#FF336699");
  EXPECT_EQ(wordFromJson(kParamColour, "#ff336699", "t"), 0xFF336699u);
  // Integer words are written as signed values.
  EXPECT_EQ(wordToJson(kParamInteger, 0xFFFFFFFFu), -1);
  EXPECT_EQ(wordFromJson(kParamInteger, -1, "t"), 0xFFFFFFFFu);
  // The unsigned form of the same word is also accepted.
  EXPECT_EQ(wordFromJson(kParamInteger, 4294967295u, "t"), 0xFFFFFFFFu);
  // The "bits" object gives the word in hexadecimal.
  EXPECT_EQ(wordFromJson(kParamInteger, Json{{"bits", "0x0000002A"}}, "t"), 42u);
  uint32_t v[3];
  vectorFromJson(Json::array({1, -2.5, 0}), v, "t");
  EXPECT_EQ(vectorToJson(v).dump(), "[1.0,-2.5,0.0]");
}

TEST(JsonValues, WrongTypesNameTheField) {
  struct Case {
    int8_t type;
    Json value;
  } cases[] = {
      {kParamInteger, "5"},          {kParamInteger, 1.5},     {kParamInteger, 5000000000LL},
      {kParamColour, "#FFF"},        {kParamColour, "FF336699"}, {kParamColour, "#GG336699"},
      {kParamFloat, "1.0"},          {kParamFloat, nullptr},   {kParamInteger, Json{{"bits", "12"}}},
  };
  // Each value must throw. The message must keep the context passed in.
  for (const Case& c : cases) {
    try {
      wordFromJson(c.type, c.value, "node 2 'x', parameter 'Size'");
      ADD_FAILURE() << c.value.dump();
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("parameter 'Size'"), std::string::npos) << e.what();
    }
  }
  uint32_t v[3];
  EXPECT_THROW(vectorFromJson(Json::array({1, 2}), v, "t"), JsonError);
}

TEST(JsonValues, ScriptsKeepTheirStoredBytes) {
  FileSource files("");
  const std::string stored[] = {std::string(), std::string("x=1\0", 4), std::string("\0", 1),
                                std::string("no nul"), std::string("a\0b\0", 4),
                                std::string("\xE9t\xE9\0", 4)};
  for (const std::string& s : stored)
    EXPECT_EQ(scriptFromJson(Json::parse(scriptToJson(s).dump()), files, "t"), s);
  // A single trailing NUL is dropped from the JSON form.
  EXPECT_EQ(scriptToJson(std::string("x=1\0", 4)), "x=1");
}

}  // namespace
}  // namespace quib
