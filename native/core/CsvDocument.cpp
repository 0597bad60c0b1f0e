#include "native/core/CsvDocument.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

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

class Parser {
 public:
  Parser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  int32_t line = 1;

  // Reads one cell; sets atLineEnd when the record ends after it. 0 or an error code.
  int32_t Cell(std::string_view& out, bool& quoted, bool& atLineEnd) {
    quoted = false;
    if (p_ < end_ && *p_ == '"') {
      quoted = true;
      ++p_;
      scratch_.clear();
      bool simple = true;
      const char* start = p_;
      while (true) {
        const char* q = static_cast<const char*>(std::memchr(p_, '"', static_cast<size_t>(end_ - p_)));
        if (!q) return CSV_ERR_QUOTE;
        for (const char* c = p_; c < q; ++c)
          if (*c == '\n') ++line;
        if (q + 1 < end_ && q[1] == '"') {
          scratch_.append(p_, q + 1);  // keeps one quote of the pair
          simple = false;
          p_ = q + 2;
          continue;
        }
        if (simple) {
          out = std::string_view(start, static_cast<size_t>(q - start));
        } else {
          scratch_.append(p_, q);
          out = scratch_;
        }
        p_ = q + 1;
        break;
      }
      if (p_ < end_ && *p_ != ',' && *p_ != '\n' && *p_ != '\r') return CSV_ERR_QUOTE;
    } else {
      const char* start = p_;
      while (p_ < end_ && !kSpecial.v[static_cast<unsigned char>(*p_)]) ++p_;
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

  const char* p_;
  const char* end_;
  std::string scratch_;
};

// Integers and floats alike: optional '+', surrounding blanks, empty = 0, nothing left over.
template <class T>
bool ParseNumber(std::string_view s, T& v) {
  s = Trim(s);
  if (s.empty()) {
    v = 0;
    return true;
  }
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

template <class T>
void Put(Column& c, T v) {
  size_t at = c.raw.size();
  c.raw.resize(at + sizeof(T));
  std::memcpy(c.raw.data() + at, &v, sizeof(T));
}

// Appends one cell (empty text = the type's default).
bool Append(Column& c, std::string_view cell, std::string& arena) {
  switch (c.type) {
    case Float: { float v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case Integer8: { int8_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case UInteger8: { uint8_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case Integer16: { int16_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case UInteger16: { uint16_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case Integer32: { int32_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case UInteger32: { uint32_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case Integer64: { int64_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case UInteger64: { uint64_t v; if (!ParseNumber(cell, v)) return false; Put(c, v); return true; }
    case Boolean: {
      std::string_view t = Trim(cell);
      int8_t v;
      if (EqualNoCase(t, "true")) v = 1;
      else if (EqualNoCase(t, "false")) v = 0;
      else if (!ParseNumber(t, v)) return false;
      Put(c, v);
      return true;
    }
    case String:
      if (cell.empty()) {
        c.textOffset.push_back(0);  // the arena starts with an empty text
      } else {
        c.textOffset.push_back(static_cast<uint32_t>(arena.size()));
        arena.append(cell);
        arena.push_back('\0');
      }
      return true;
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
  doc.arena.push_back('\0');
  Parser p(text);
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
    size_t lines = 1;
    for (const char* q = text.data(); (q = static_cast<const char*>(std::memchr(q, '\n', text.data() + text.size() - q)));
         ++q)
      ++lines;
    for (auto& c : doc.columns) {
      if (c.type == String) c.textOffset.reserve(lines);
      else c.raw.reserve(lines * static_cast<size_t>(ValueWidth(c.type)));
    }
    doc.arena.reserve(text.size() + lines);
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
        if (!Append(doc.columns[i], cell, doc.arena)) return fail(CSV_ERR_VALUE, line);
      } else if (!cell.empty()) {
        return fail(CSV_ERR_EXTRA_CELL, line);
      }
      ++i;
    } while (!lineEnd);
    if (blank) continue;
    for (; i < ncol; ++i) Append(doc.columns[i], std::string_view(), doc.arena);
    if (++rows > std::numeric_limits<int32_t>::max()) return fail(CSV_ERR_ARGUMENT, line);
  }

  doc.rowCount = static_cast<int32_t>(rows);
  // Addresses are taken only once the arena sits in its final object.
  out = std::move(doc);
  for (auto& c : out.columns) {
    c.rowCount = out.rowCount;
    if (c.type == String) {
      c.text.resize(c.textOffset.size());
      for (size_t r = 0; r < c.textOffset.size(); ++r) c.text[r] = out.arena.data() + c.textOffset[r];
      std::vector<uint32_t>().swap(c.textOffset);
    }
  }
  return CSV_OK;
}

}  // namespace OvyraNative::Csv
