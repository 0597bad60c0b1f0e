// Number syntax of plot scripts: the short-decimal reading must give the general reader's
// float, bit for bit, and refuse what it refuses.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "plot/PlotText.h"

namespace {

using OvyraExtend::PlotText::ParseFloat;

// The general reader over the trimmed text, one leading '+' dropped.
std::optional<float> Reference(std::string t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  if (t.size() >= 2 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  float v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void ExpectSame(const std::string& text) {
  const std::optional<float> got = ParseFloat(text), want = Reference(text);
  ASSERT_EQ(got.has_value(), want.has_value()) << '"' << text << '"';
  if (got) {
    EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(*want)) << '"' << text << '"';
  }
}

TEST(PlotTextFloat, AgreesWithTheGeneralReader) {
  const char* cases[] = {
      "0", "-0", "0.0", "-0.000", "1", "+1.5", "-3.25", " 10.5 ", "0.050000", "49.950000", "16777216",
      "16777217", "1677721.7", "0.1", "0.3", "0.0000000001", "0.00000000001", "123456.789", "5.", ".5", "-.5",
      ".", "-", "+", "", " ", "1.2.3", "--1", "+-1", "1e3", "1.5E-2", "inf", "nan", "0x10", "1,5", "12a",
      "3.4028235e38", "1e39", "00012.5000", "99999999999999999999", "0.1000000000000000000001",
      // Half-way between two floats: the general reader rounds to even.
      "16777217", "16777219", "33554434", "33554438", "8388608.5", "8388609.5", "4194304.25", "4194304.75",
      "0.500000029802322387695312", "8388608.5000001", "8388608.4999999", "16777217.000000001",
      // Long texts and long fractions.
      "123456789012345", "1234567890123456", "0.123456789012345", "0.1234567890123456", "999999999999999",
      "49.950001", "12.349999", "0.000000000000001", "0.0000000000000001"};
  for (const char* c : cases) ExpectSame(c);
}

TEST(PlotTextFloat, AgreesOnGeneratedDecimals) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string s = rng() % 2 ? "-" : "";
    s += std::to_string(rng() % (i % 3 == 0 ? 100000000u : 1000u));
    const unsigned fraction = rng() % 12;
    if (fraction > 0) {
      s += '.';
      for (unsigned k = 0; k < fraction; ++k) s += static_cast<char>('0' + rng() % 10);
    }
    ExpectSame(s);
  }
}

TEST(PlotTextFloat, AgreesOnLongDecimalsAndHalfWayPoints) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    // Up to 16 digits, the point anywhere among them.
    const unsigned digits = 1 + static_cast<unsigned>(rng() % 16);
    std::string d;
    for (unsigned k = 0; k < digits; ++k) d += static_cast<char>('0' + rng() % 10);
    const size_t point = rng() % (d.size() + 1);
    ExpectSame(d.substr(0, point) + "." + d.substr(point));
  }
  // Floats and the points half-way to their neighbours, printed exactly when short enough.
  for (int i = 0; i < 20000; ++i) {
    const float f = std::ldexp(static_cast<float>(1 + rng() % 0xFFFFFF), -static_cast<int>(rng() % 30));
    const double half = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2 * f + 1))) / 2;
    char text[64];
    for (const double v : {static_cast<double>(f), half}) {
      auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
      ASSERT_EQ(ec, std::errc());
      ExpectSame(std::string(text, end));
    }
  }
}

}  // namespace
