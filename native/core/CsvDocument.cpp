#include "native/core/CsvDocument.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "native/core/OvyraExtendNative.h"

namespace OvyraNative::Csv {

int32_t ValueWidth(int32_t type) {
  switch (type) {
    case Integer8: case UInteger8: case Boolean: return 1;
    case Integer16: case UInteger16: return 2;
    case Float: case Integer32: case UInteger32: return 4;
    case Integer64: case UInteger64: return 8;
    case String: return static_cast<int32_t>(sizeof(const char*));
    default: return 0;
  }
}

namespace {

struct TypeName {
  const char* name;
  int32_t type;
};
// The enumeration names plus the short forms table authors tend to write.
const TypeName kTypeNames[] = {
    {"float", Float},       {"f32", Float},
    {"integer8", Integer8}, {"int8", Integer8},     {"i8", Integer8},
    {"uinteger8", UInteger8}, {"uint8", UInteger8}, {"u8", UInteger8},   {"byte", UInteger8},
    {"integer16", Integer16}, {"int16", Integer16}, {"i16", Integer16},
    {"uinteger16", UInteger16}, {"uint16", UInteger16}, {"u16", UInteger16},
    {"integer32", Integer32}, {"int32", Integer32}, {"i32", Integer32}, {"int", Integer32},
    {"uinteger32", UInteger32}, {"uint32", UInteger32}, {"u32", UInteger32}, {"uint", UInteger32},
    {"integer64", Integer64}, {"int64", Integer64}, {"i64", Integer64}, {"long", Integer64},
    {"uinteger64", UInteger64}, {"uint64", UInteger64}, {"u64", UInteger64}, {"ulong", UInteger64},
    {"string", String},     {"str", String},
    {"boolean", Boolean},   {"bool", Boolean},
};

bool EqualNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Cell boundaries: separator, line ends and quote.
struct SpecialTable {
  bool v[256] = {};
  SpecialTable() { v[','] = v['\n'] = v['\r'] = v['"'] = true; }
};
const SpecialTable kSpecial;

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
// High bit set in each byte of w equal to c; the lowest set bit is always a true match.
inline uint64_t BytesEqual(uint64_t w, unsigned char c) {
  uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// First separator, line end or quote at or after p; sixteen (or eight) bytes at a time.
inline const char* FindSpecial(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i comma = _mm_set1_epi8(','), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                quote = _mm_set1_epi8('"');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, lf)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, quote)));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (m) return p + __builtin_ctz(m);
    p += 16;
  }
#endif
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    uint64_t m = BytesEqual(w, ',') | BytesEqual(w, '\n') | BytesEqual(w, '\r') | BytesEqual(w, '"');
    if (m) return p + (__builtin_ctzll(m) >> 3);
    p += 8;
  }
  while (p < end && !kSpecial.v[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Works in place on the document's own copy of the text: cells stay where they are, doubled
// quotes are folded in place, and a String cell gets its NUL on the byte that ended it.
class Parser {
 public:
  Parser(char* begin, char* end) : p_(begin), end_(end) {}

  int32_t line = 1;

  // Reads one cell; sets atLineEnd when the record ends after it. 0 or an error code.
  __attribute__((always_inline)) int32_t Cell(std::string_view& out, bool& quoted, bool& atLineEnd) {
    quoted = false;
    if (p_ < end_ && *p_ == '"') {
      quoted = true;
      ++p_;
      char* start = p_;
      char* w = nullptr;  // write position once a doubled quote has been folded
      while (true) {
        char* q = static_cast<char*>(std::memchr(p_, '"', static_cast<size_t>(end_ - p_)));
        if (!q) return CSV_ERR_QUOTE;
        for (const char* c = p_; c < q; ++c)
          if (*c == '\n') ++line;
        const bool doubled = q + 1 < end_ && q[1] == '"';
        if (w) {
          std::memmove(w, p_, static_cast<size_t>(q - p_));
          w += q - p_;
        } else if (doubled) {
          w = q;
        }
        if (doubled) {
          *w++ = '"';  // one quote of the pair
          p_ = q + 2;
          continue;
        }
        out = std::string_view(start, static_cast<size_t>((w ? w : q) - start));
        p_ = q + 1;
        break;
      }
      if (p_ < end_ && *p_ != ',' && *p_ != '\n' && *p_ != '\r') return CSV_ERR_QUOTE;
    } else {
      const char* start = p_;
      p_ = const_cast<char*>(FindSpecial(p_, end_));
      if (p_ < end_ && *p_ == '"') return CSV_ERR_QUOTE;
      out = std::string_view(start, static_cast<size_t>(p_ - start));
    }
    atLineEnd = EndOfCell();
    return 0;
  }

  bool AtEnd() const { return p_ >= end_; }

 private:
  // Steps over the separator or the line end; true when a record ended.
  bool EndOfCell() {
    if (p_ >= end_) return true;
    char c = *p_++;
    if (c == ',') return false;
    if (c == '\r' && p_ < end_ && *p_ == '\n') ++p_;
    ++line;
    return true;
  }

  char* p_;
  char* end_;
};

inline std::string_view TrimFast(std::string_view s) {
  // Most cells have no blanks: look at the two ends before trimming.
  if (!s.empty() && s.front() != ' ' && s.front() != '\t' && s.back() != ' ' && s.back() != '\t') return s;
  return Trim(s);
}

// Optional sign, decimal digits, blanks around; empty = 0; out of range or anything else fails.
template <class T>
bool ParseInteger(std::string_view s, T& v) {
  s = TrimFast(s);
  if (s.empty()) {
    v = 0;
    return true;
  }
  bool neg = false;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
    if (s.size() == 1) return false;
  }
  uint64_t acc = 0;
  // Up to 19 digits cannot overflow 64 bits; only longer texts need the careful step.
  const size_t fast = std::min(s.size(), i + 19);
  for (; i < fast; ++i) {
    unsigned d = static_cast<unsigned char>(s[i]) - '0';
    if (d > 9) return false;
    acc = acc * 10 + d;
  }
  for (; i < s.size(); ++i) {
    unsigned d = static_cast<unsigned char>(s[i]) - '0';
    if (d > 9 || acc > (UINT64_MAX - d) / 10) return false;
    acc = acc * 10 + d;
  }
  if constexpr (std::is_signed_v<T>) {
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (neg ? 1 : 0);
    if (acc > limit) return false;
    // Two's complement negation in unsigned arithmetic keeps INT64_MIN well defined.
    v = static_cast<T>(neg ? static_cast<T>(0 - acc) : static_cast<T>(acc));
  } else {
    if (neg ? acc != 0 : acc > std::numeric_limits<T>::max()) return false;
    v = static_cast<T>(acc);
  }
  return true;
}

bool ParseFloat(std::string_view s, float& v) {
  s = TrimFast(s);
  if (s.empty()) {
    v = 0;
    return true;
  }
  if (s.front() == '+') s.remove_prefix(1);
  // Plain decimals of at most 7 digits: digits and power of ten are exact floats, so one
  // division gives the correctly rounded value, as from_chars would.
  static const float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  {
    size_t i = s[0] == '-' ? 1 : 0;
    uint32_t mant = 0;
    int digits = 0, frac = -1;
    for (; i < s.size() && digits <= 7; ++i) {
      unsigned d = static_cast<unsigned char>(s[i]) - '0';
      if (d <= 9) {
        mant = mant * 10 + d;
        ++digits;
        if (frac >= 0) ++frac;
      } else if (s[i] == '.' && frac < 0) {
        frac = 0;
      } else {
        break;
      }
    }
    if (i == s.size() && digits > 0 && digits <= 7) {
      float f = static_cast<float>(mant) / kPow10[frac < 0 ? 0 : frac];
      v = s[0] == '-' ? -f : f;
      return true;
    }
  }
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Cells of numeric columns are written in place: the column is sized for the table's line
// count up front (a record takes at least one line) and cut to the row count at the end.
template <class T>
void Put(Column& c, size_t row, T v) {
  if ((row + 1) * sizeof(T) > c.raw.size()) c.raw.resize((row + 1) * sizeof(T) * 2);
  std::memcpy(c.raw.data() + row * sizeof(T), &v, sizeof(T));
}

template <class T>
bool PutInteger(Column& c, size_t row, std::string_view cell) {
  T v;
  if (!ParseInteger(cell, v)) return false;
  Put(c, row, v);
  return true;
}

// Appends one cell (empty text = the type's default).
__attribute__((always_inline)) inline bool Append(Column& c, size_t row, std::string_view cell, std::string& arena) {
  switch (c.type) {
    case Float: {
      float v;
      if (!ParseFloat(cell, v)) return false;
      Put(c, row, v);
      return true;
    }
    case Integer8: return PutInteger<int8_t>(c, row, cell);
    case UInteger8: return PutInteger<uint8_t>(c, row, cell);
    case Integer16: return PutInteger<int16_t>(c, row, cell);
    case UInteger16: return PutInteger<uint16_t>(c, row, cell);
    case Integer32: return PutInteger<int32_t>(c, row, cell);
    case UInteger32: return PutInteger<uint32_t>(c, row, cell);
    case Integer64: return PutInteger<int64_t>(c, row, cell);
    case UInteger64: return PutInteger<uint64_t>(c, row, cell);
    case Boolean: {
      std::string_view t = TrimFast(cell);
      int8_t v;
      if (ParseInteger(t, v)) {
      } else if (EqualNoCase(t, "true")) {
        v = 1;
      } else if (EqualNoCase(t, "false")) {
        v = 0;
      } else {
        return false;
      }
      Put(c, row, v);
      return true;
    }
    case String: {
      // Missing cells share the arena's final NUL; others end on the byte after them,
      // which the parser has already read past.
      size_t at = cell.data() ? static_cast<size_t>(cell.data() - arena.data()) : arena.size() - 1;
      arena[at + cell.size()] = '\0';
      c.textOffset.push_back(static_cast<uint32_t>(at));
      return true;
    }
  }
  return false;
}

int32_t HeaderColumn(std::string_view cell, Column& c) {
  std::string_view s = Trim(cell);
  if (!s.empty() && s.front() == '#') {
    c.commented = true;
    s = Trim(s.substr(1));
  }
  c.type = String;
  size_t colon = s.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view t = Trim(s.substr(colon + 1));
    bool known = false;
    for (const auto& tn : kTypeNames)
      if (EqualNoCase(t, tn.name)) {
        c.type = tn.type;
        known = true;
        break;
      }
    if (!known) return CSV_ERR_HEADER;
    s = Trim(s.substr(0, colon));
  }
  if (s.empty()) return CSV_ERR_HEADER;
  c.name.assign(s);
  return 0;
}

}  // namespace

int32_t Parse(std::string_view text, Document& out, int32_t* errorLine) {
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  auto fail = [&](int32_t code, int32_t line) {
    if (errorLine) *errorLine = line;
    return code;
  };
  // Tables are UTF-8; a UTF-16/32 byte-order mark or a NUL byte means another encoding.
  if ((text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) ||
      std::memchr(text.data(), 0, text.size()))
    return fail(CSV_ERR_ENCODING, 1);
  if (text.size() > std::numeric_limits<uint32_t>::max() - 1) return fail(CSV_ERR_ARGUMENT, 1);

  Document doc;
  doc.arena.reserve(text.size() + 1);
  doc.arena.assign(text);
  doc.arena.push_back('\0');
  Parser p(doc.arena.data(), doc.arena.data() + text.size());
  std::string_view cell;
  bool quoted = false, lineEnd = false;

  // Header: the first record that is not a blank line.
  while (!p.AtEnd() && doc.columns.empty()) {
    int32_t line = p.line;
    std::vector<std::string> cells;
    bool anyQuoted = false;
    do {
      if (int32_t rc = p.Cell(cell, quoted, lineEnd)) return fail(rc, p.line);
      anyQuoted |= quoted;
      cells.emplace_back(cell);
    } while (!lineEnd);
    if (cells.size() == 1 && cells[0].empty() && !anyQuoted) continue;
    doc.columns.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
      if (int32_t rc = HeaderColumn(cells[i], doc.columns[i])) return fail(rc, line);
  }

  const size_t ncol = doc.columns.size();
  if (ncol > 0) {
    // Rows estimated from the first 64 KiB; the columns grow if the rest is denser.
    const size_t sample = std::min<size_t>(text.size(), 1 << 16);
    size_t sampled = 1;
    for (const char* q = text.data(); (q = static_cast<const char*>(std::memchr(q, '\n', text.data() + sample - q)));
         ++q)
      ++sampled;
    // A row takes at least two bytes, which bounds the guess for odd samples.
    const size_t lines = std::min(sampled * (text.size() / sample) + sampled / 4 + 16, text.size() / 2 + 16);
    for (auto& c : doc.columns) {
      if (c.type == String) c.textOffset.reserve(lines);
      else c.raw.resize(lines * static_cast<size_t>(ValueWidth(c.type)));
    }
  }

  int64_t rows = 0;
  while (ncol > 0 && !p.AtEnd()) {
    int32_t line = p.line;
    size_t i = 0;
    bool blank = false;
    do {
      if (int32_t rc = p.Cell(cell, quoted, lineEnd)) return fail(rc, p.line);
      if (i == 0 && lineEnd && cell.empty() && !quoted) {
        blank = true;
        break;
      }
      if (i < ncol) {
        if (!Append(doc.columns[i], static_cast<size_t>(rows), cell, doc.arena)) return fail(CSV_ERR_VALUE, line);
      } else if (!cell.empty()) {
        return fail(CSV_ERR_EXTRA_CELL, line);
      }
      ++i;
    } while (!lineEnd);
    if (blank) continue;
    for (; i < ncol; ++i) Append(doc.columns[i], static_cast<size_t>(rows), std::string_view(), doc.arena);
    if (++rows > std::numeric_limits<int32_t>::max()) return fail(CSV_ERR_ARGUMENT, line);
  }

  doc.rowCount = static_cast<int32_t>(rows);
  // Addresses are taken only once the arena sits in its final object.
  out = std::move(doc);
  for (auto& c : out.columns) {
    c.rowCount = out.rowCount;
    if (c.type != String) {
      c.raw.resize(static_cast<size_t>(out.rowCount) * static_cast<size_t>(ValueWidth(c.type)));
      c.raw.shrink_to_fit();
    }
    if (c.type == String) {
      c.text.resize(c.textOffset.size());
      for (size_t r = 0; r < c.textOffset.size(); ++r) c.text[r] = out.arena.data() + c.textOffset[r];
      std::vector<uint32_t>().swap(c.textOffset);
    }
  }
  return CSV_OK;
}

}  // namespace OvyraNative::Csv
