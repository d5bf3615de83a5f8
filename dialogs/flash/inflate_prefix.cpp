/*
 * Decodes only the start of a zlib stream, enough for a movie header. InflatePrefix checks the
 * two-byte zlib header and hands the rest to TInflater. TInflater reads stored, fixed-code and
 * dynamic-code blocks one after another into a single output buffer, which back references read
 * from. Decoding stops after the last block or once the wanted bytes are out, so the trailing
 * checksum is never read. Short or malformed input is thrown as TBadStream and becomes an empty
 * answer in InflatePrefix.
 */
#include "dialogs/flash/inflate_prefix.h"

#include <array>
#include <cstdint>
#include <span>

namespace corvane::dialogs {
namespace {

// Raised inside the decoder for input that ends early or is damaged; the
// public function turns it into an empty answer.
struct TBadStream {};

constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 30;
constexpr std::uint16_t kEndOfBlock = 256;

// Indexed by the length code, which is the symbol minus 257; the value of its kLengthExtra extra
// bits is added to the base.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance symbol; the value of its kDistanceExtra extra bits is added to the base.
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code lengths' own lengths.
constexpr std::array<std::uint8_t, 19> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct THuffman {
  std::array<std::uint16_t, kMaxBits + 1> counts{};
  std::array<std::uint16_t, kLiteralCodes> symbols{};

  // Symbols are placed by length, then by symbol number. Lengths {2, 1, 3, 3} give counts 1, 1, 2
  // for lengths 1 to 3 and the symbol order 1, 0, 2, 3.
  explicit THuffman(std::span<const std::uint8_t> lengths) {
    for (const std::uint8_t length : lengths)
      ++counts[length];
    // More codes of a length than the shorter ones leave room for: no code.
    int left = 1;
    // Incomplete codes, which end with left still above zero, are accepted.
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      left = left * 2 - counts[bits];
      if (left < 0) throw TBadStream{};
    }
    // offsets[n] is where the first symbol of length n goes. Zero lengths are counted in counts[0]
    // but never placed.
    std::array<std::uint16_t, kMaxBits + 1> offsets{};
    for (int bits = 1; bits < kMaxBits; ++bits)
      offsets[bits + 1] = offsets[bits] + counts[bits];
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }
  }
};

class TInflater {
public:
  TInflater(std::string_view input, std::size_t wanted) : input_(input), wanted_(wanted) {}

  std::string Run() {
    bool last = false;
    // A stream whose last block ends before wanted bytes leaves this loop with fewer bytes;
    // running out of input throws instead.
    while (!last && !Done()) {
      last = Bits(1) == 1;
      switch (Bits(2)) {
        case 0:
          Stored();
          break;
        case 1:
          Fixed();
          break;
        case 2:
          Dynamic();
          break;
        default:
          throw TBadStream{};
      }
    }
    // Codes checks Done only between symbols, so one back reference can overshoot wanted; the
    // surplus is cut here.
    if (output_.size() > wanted_) output_.resize(wanted_);
    return output_;
  }

private:
  bool Done() const { return output_.size() >= wanted_; }

  // Bits are taken from the low end of each byte first and build the value from its low bit up.
  // bit_ == 0 means the next bit starts a new byte.
  unsigned Bits(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
      if (bit_ == 0) {
        if (next_ >= input_.size()) throw TBadStream{};
        byte_ = static_cast<std::uint8_t>(input_[next_++]);
      }
      value |= static_cast<unsigned>((byte_ >> bit_) & 1U) << i;
      bit_ = (bit_ + 1) % 8;
    }
    return value;
  }

  void Stored() {
    bit_ = 0;  // to the next whole byte
    if (input_.size() - next_ < 4) throw TBadStream{};
    const auto byteAt = [&](std::size_t i) {
      return static_cast<unsigned>(static_cast<std::uint8_t>(input_[next_ + i]));
    };
    // The length and its one's complement are each two bytes, low byte first; for example 05 00 FA
    // FF is a five-byte block.
    const unsigned length = byteAt(0) | byteAt(1) << 8;
    const unsigned complement = byteAt(2) | byteAt(3) << 8;
    if ((length ^ 0xFFFFU) != complement) throw TBadStream{};
    next_ += 4;
    if (input_.size() - next_ < length) throw TBadStream{};
    output_.append(input_.substr(next_, length));
    next_ += length;
  }

  // Codes are read one bit at a time, most significant first.
  std::uint16_t Decode(const THuffman& code) {
    int first = 0;
    int index = 0;
    int value = 0;
    // first is the first code of the current length and index is the position of its first symbol.
    // With lengths {2, 1, 3, 3}, bits 1 then 0 give value 2 at length 2, where first is 2, so the
    // result is symbols[1 + 0], symbol 0.
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      value |= static_cast<int>(Bits(1));
      const int count = code.counts[bits];
      if (value - first < count) return code.symbols[static_cast<std::size_t>(index + value - first)];
      index += count;
      first = (first + count) << 1;
      value <<= 1;
    }
    throw TBadStream{};
  }

  void Codes(const THuffman& literals, const THuffman& distances) {
    while (!Done()) {
      const std::uint16_t symbol = Decode(literals);
      if (symbol < kEndOfBlock) {
        output_.push_back(static_cast<char>(symbol));
        continue;
      }
      if (symbol == kEndOfBlock) return;
      // Symbols 257 to 285 are lengths; any symbol above that fails the table check and throws.
      const std::size_t lengthCode = symbol - kEndOfBlock - 1U;
      if (lengthCode >= kLengthBase.size()) throw TBadStream{};
      const std::size_t length = kLengthBase[lengthCode] + Bits(kLengthExtra[lengthCode]);
      const std::uint16_t distanceCode = Decode(distances);
      if (distanceCode >= kDistanceCodes) throw TBadStream{};
      const std::size_t distance = kDistanceBase[distanceCode] + Bits(kDistanceExtra[distanceCode]);
      // A distance past the output's start has no byte to copy. Bytes are copied one at a time, so
      // a distance shorter than the length repeats them: distance 1 with length 5 writes the last
      // byte five more times.
      if (distance > output_.size()) throw TBadStream{};
      for (std::size_t i = 0; i < length; ++i)
        output_.push_back(output_[output_.size() - distance]);
    }
  }

  void Fixed() {
    std::array<std::uint8_t, kLiteralCodes> lengths{};
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    std::array<std::uint8_t, kDistanceCodes> distanceLengths{};
    distanceLengths.fill(5);
    Codes(THuffman(lengths), THuffman(distanceLengths));
  }

  void Dynamic() {
    // Counts of literal, distance and code-length lengths, each with its fixed bias added.
    const unsigned literalCount = Bits(5) + 257;
    const unsigned distanceCount = Bits(5) + 1;
    const unsigned lengthCount = Bits(4) + 4;
    if (literalCount > 286 || distanceCount > kDistanceCodes) throw TBadStream{};
    std::array<std::uint8_t, 19> lengthLengths{};
    // Lengths that are not listed stay zero, so fewer than 19 may be given.
    for (unsigned i = 0; i < lengthCount; ++i)
      lengthLengths[kLengthOrder[i]] = static_cast<std::uint8_t>(Bits(3));
    const THuffman lengthCode(lengthLengths);

    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    unsigned filled = 0;
    while (filled < literalCount + distanceCount) {
      const std::uint16_t symbol = Decode(lengthCode);
      if (symbol < 16) {
        lengths[filled++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t repeated = 0;
      unsigned times = 0;
      // Symbol 16 repeats the previous length 3 to 6 times. Symbols 17 and 18 repeat zero, 3 to 10
      // and 11 to 138 times, leaving repeated at 0.
      if (symbol == 16) {
        if (filled == 0) throw TBadStream{};
        repeated = lengths[filled - 1];
        times = 3 + Bits(2);
      } else {
        times = symbol == 17 ? 3 + Bits(3) : 11 + Bits(7);
      }
      // A repeat may run on from the literal lengths into the distance lengths, but not past their
      // total.
      if (filled + times > literalCount + distanceCount) throw TBadStream{};
      for (unsigned i = 0; i < times; ++i)
        lengths[filled++] = repeated;
    }
    // A literal code without an end-of-block symbol could never end its block.
    if (lengths[kEndOfBlock] == 0) throw TBadStream{};
    const std::span<const std::uint8_t> all(lengths);
    Codes(THuffman(all.first(literalCount)), THuffman(all.subspan(literalCount, distanceCount)));
  }

  std::string_view input_;
  std::size_t wanted_;
  std::size_t next_ = 0;
  std::uint8_t byte_ = 0;
  int bit_ = 0;
  std::string output_;
};

}  // namespace

std::optional<std::string> InflatePrefix(std::string_view zlibStream, std::size_t wanted) {
  if (zlibStream.size() < 2) return std::nullopt;
  const auto method = static_cast<std::uint8_t>(zlibStream[0]);
  const auto flags = static_cast<std::uint8_t>(zlibStream[1]);
  const bool presetDictionary = (flags & 0x20U) != 0;
  // The first byte's low four bits must name method 8 and its high four a window of at most 7.
  // Read as one number, the two bytes must be a multiple of 31: 78 01 is 30721, 31 times 991.
  if ((method & 0x0FU) != 8 || (method >> 4) > 7 || (method * 256U + flags) % 31 != 0 || presetDictionary) {
    return std::nullopt;
  }
  try {
    return TInflater(zlibStream.substr(2), wanted).Run();
  } catch (const TBadStream&) {
    return std::nullopt;
  }
}

}  // namespace corvane::dialogs
