// Movie headers made by hand: plain, and compressed as a stored, a
// fixed-code and a dynamic-code zlib stream; the frame size read from each.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/flash/inflate_prefix.h"
#include "dialogs/flash/swf_header.h"

namespace corvane::dialogs {
namespace {

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// A 550 x 400 movie: the rectangle 0, 11000, 0, 8000 twips in 15-bit
// fields, frame rate and count, the end tag.
constexpr std::string_view kMovieBody = "7800055f00000fa000001801004000";
constexpr std::string_view kStored = "7801010f00f0ff7800055f00000fa000001801004000124f01e5";
constexpr std::string_view kFixed = "78daab60608d6760e05fc0c020c1c8e0c00000124f01e5";
// The same header followed by 600 bytes of text with repeats.
constexpr std::string_view kDynamic =
    "78daedd0c975842000005073c879ae290346c6e50888d2459ea0a3b80cca264c3529352da480fc127ecc3ebfb3ecf693655f1fd9412a15"
    "296264a43d3a6bbda3aa466fb668b694a9efc69548270ca209bef15dc549aac7ebe4903950247c5504101db830b45b7d85f1d4be183676"
    "1e1143cf6b048bb010cc92363291509be290ae1f275ac91dd8e65c64f051a59497a9a5bc9e9ac24076387896ae0e3d205ea48630353016"
    "f28b5fd43c0419b88827cb1da17e8b9b8ff4746912982b57e8d61c7ee3b09d26ea03d7f7f519da17be1b3dcb72f77833a17d361751c096"
    "26bf18b000030996bd474d016b2df3aeb455d023b1f32165b1433cf4685e0b7774a2acc0f07ff5f7ab5f59e1cea1";

// Version 10, 23 bytes long.
std::string Movie(std::string_view signature, std::string_view bodyHex) {
  return std::string(signature) + FromHex("0a17000000") + FromHex(bodyHex);
}

struct THeaderCase {
  const char* what;
  std::string file;
  std::optional<TMovieSize> size;
};

TEST(SwfHeader, FrameSizeOfEachForm) {
  const std::string plain = Movie("FWS", kMovieBody);
  const std::string wide = Movie("FWS", "ffffffffb7ffffffe000000000000bb800");  // 31-bit fields, xMin -5
  const THeaderCase cases[] = {
      {"plain", plain, TMovieSize{550, 400}},
      {"stored", Movie("CWS", kStored), TMovieSize{550, 400}},
      {"fixed codes", Movie("CWS", kFixed), TMovieSize{550, 400}},
      {"dynamic codes", Movie("CWS", kDynamic), TMovieSize{550, 400}},
      {"31-bit fields", wide, TMovieSize{(1 << 30) / 20, 300}},
      {"twips round down", Movie("FWS", "7800056160000fa980"), TMovieSize{550, 400}},
  };
  for (const THeaderCase& c : cases) {
    const std::optional<TSwfHeader> header = ReadSwfHeader(c.file);
    ASSERT_TRUE(header.has_value()) << c.what;
    EXPECT_EQ(header->FrameSize(), c.size) << c.what;
    EXPECT_EQ(header->version, 10) << c.what;
  }
  const std::optional<TSwfHeader> compressed = ReadSwfHeader(Movie("CWS", kFixed));
  EXPECT_TRUE(compressed->compressed);
  EXPECT_EQ(compressed->fileLength, 0x17U);
}

TEST(SwfHeader, WhatIsNoMovieHeader) {
  const std::string plain = Movie("FWS", kMovieBody);
  std::string badCheck = Movie("CWS", kFixed);
  badCheck[9] = static_cast<char>(badCheck[9] ^ 1);  // the zlib header's check fails
  std::string damaged = Movie("CWS", kDynamic);
  damaged[10] = static_cast<char>(0xFD);  // a dynamic block of 288 literal codes, two more than there are
  const THeaderCase cases[] = {
      {"empty", "", std::nullopt},
      {"only the fixed part", plain.substr(0, 8), std::nullopt},
      {"rectangle cut off", plain.substr(0, 10), std::nullopt},
      {"LZMA movie", Movie("ZWS", kMovieBody), std::nullopt},
      {"not a movie", Movie("GIF", kMovieBody), std::nullopt},
      {"compressed, cut off", Movie("CWS", kDynamic).substr(0, 40), std::nullopt},
      {"zlib check", badCheck, std::nullopt},
      {"damaged codes", damaged, std::nullopt},
      {"plain data under a compressed signature", Movie("CWS", kMovieBody), std::nullopt},
  };
  for (const THeaderCase& c : cases)
    EXPECT_FALSE(ReadSwfHeader(c.file).has_value()) << c.what;
  // A header that reads but has no area gives no frame size.
  const std::optional<TSwfHeader> empty = ReadSwfHeader(Movie("FWS", "00"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->FrameSize().has_value());
}

TEST(InflatePrefix, GivesTheStartOfTheDataAndRefusesDamage) {
  const std::string movieBody = FromHex(kMovieBody);
  EXPECT_EQ(InflatePrefix(FromHex(kStored), 4), movieBody.substr(0, 4));
  EXPECT_EQ(InflatePrefix(FromHex(kFixed), 100), movieBody);  // shorter data: all of it
  const std::optional<std::string> dynamic = InflatePrefix(FromHex(kDynamic), 615);
  ASSERT_TRUE(dynamic.has_value());
  EXPECT_EQ(dynamic->substr(0, movieBody.size() - 2), movieBody.substr(0, movieBody.size() - 2));
  EXPECT_EQ(dynamic->substr(13, 300), dynamic->substr(313, 300));  // the repeat, through back references
  std::string presetDictionary = FromHex(kFixed);
  presetDictionary[1] = static_cast<char>(0xF9);  // 0x78F9 passes the check and asks for a dictionary
  EXPECT_EQ(InflatePrefix(presetDictionary, 4), std::nullopt);
  EXPECT_EQ(InflatePrefix(FromHex("7801"), 4), std::nullopt);          // no block
  EXPECT_EQ(InflatePrefix(FromHex("7801070000"), 4), std::nullopt);    // block type 3
  EXPECT_EQ(InflatePrefix(FromHex("780101050000"), 4), std::nullopt);  // stored length and complement differ
}

}  // namespace
}  // namespace corvane::dialogs
