// The scripts' small system services: local line files, stored settings, JSON to tables,
// HTTP requests, URL escaping, the input filter and AES texts.
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "script_api/Export2Lua.h"
#include "script_api/JsonReader.h"
#include "script_api/RawArgs.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace fs = std::filesystem;

// Thrown by Crypt for a wrong key size or a failed cipher step. Bad Base64 and missing arguments
// have exception types of their own, so a caller can tell them apart.
OVYRA_EXCEPTION(CryptographicException, Exception)

// ---- line files

std::string LocalLineWriter::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A CR LF pair inside the text would end the record when it is read back, so the pair is stored
  // as line2charupdate. Only the full pair is replaced; a single CR or LF is written as it is.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += Export2Lua::line2charupdate;
      // Steps over the LF as well, since the marker stands for both characters.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void LocalLineWriter::WriteRecord(const std::string& text) {
  const std::string line = Escape(text);
  // Written by length, so a zero byte in the text does not cut the record short. The LF after it
  // ends the record.
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.put('\n');
}

std::vector<std::string> LocalLineWriter::ReadRecords(const std::string& bytes) {
  std::string_view s(bytes);
  // A UTF-8 byte order mark would otherwise become part of the first record.
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  std::vector<std::string> lines;
  // Turns each marker back into CR LF. This runs on single lines after the split; done before it,
  // the restored line breaks would cut one record into several.
  auto unescape = [](std::string_view line) {
    std::string out;
    const std::string& esc = Export2Lua::line2charupdate;
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, esc.size(), esc) == 0) {
        out += "\r\n";
        i += esc.size();
      } else {
        out += line[i++];
      }
    }
    return out;
  };
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != '\r') continue;
    lines.push_back(unescape(s.substr(start, i - start)));
    // CR LF counts as one line end, so "a\r\n\r\nb" gives "a", an empty record and "b", not two
    // empty ones.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line that has no line end. Text that does end in one adds no empty record: "a\n"
  // gives just "a".
  if (start < s.size()) lines.push_back(unescape(s.substr(start)));
  return lines;
}

// Names are plain file names: no separator, no "..", nothing that leaves the folder.
std::optional<std::string> Export2Lua::LocalFilePath(const std::string& name) {
  // ".." is refused anywhere, so "save..1" fails although it holds no separator. The character
  // list below would let it through, as a dot is allowed.
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return std::nullopt;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return std::nullopt;
  }
  const std::string& root = Application::persistentDataPath();
  if (root.empty()) return std::nullopt;
  const std::string path = root + "//" + name;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  const fs::path full = fs::weakly_canonical(path, ec);
  // weakly_canonical follows links, so a link in the folder that points elsewhere gets another
  // parent and is refused. The caller receives the plain joined path, not the resolved one.
  if (ec || full.parent_path() != base) return std::nullopt;
  return path;
}

namespace {

// The name argument as a path; a refused name is logged and touches nothing.
std::optional<std::string> NameArg(lua_State* L, const char* fn, std::string* nameOut) {
  // A missing or empty name returns quietly; only a name that LocalFilePath turns down is logged.
  // nameOut is set on success alone and serves as the key into _dicSw.
  std::optional<std::string> name = RawArgs::Text(L, 1);
  if (!name || name->empty()) return std::nullopt;
  std::optional<std::string> path = Export2Lua::LocalFilePath(*name);
  if (!path) {
    Debug::LogError(Format("{0}: refused file name \"{1}\"", fn, *name));
    return std::nullopt;
  }
  *nameOut = *name;
  return path;
}

}  // namespace

int Export2Lua::OpenLocalFile(lua_State* L) {
  std::string name;
  std::optional<std::string> path = NameArg(L, "OpenLocalFile", &name);
  // A second open of a name that still has a writer changes nothing: the writer and the records
  // written so far stay.
  if (!path || _dicSw.count(name)) return 0;
  std::error_code ec;
  // The old file goes before the writer is created, so the new one starts without earlier records.
  // A file that does not exist is no error here.
  fs::remove(*path, ec);
  auto w = std::make_unique<LocalLineWriter>(*path);
  if (!w->IsOpen()) {
    Debug::LogError(Format("OpenLocalFile: cannot create {0}", name));
    return 0;
  }
  _dicSw.emplace(name, std::move(w));
  return 0;
}

int Export2Lua::SaveDataToLocal(lua_State* L) {
  std::optional<std::string> name = RawArgs::Text(L, 1), text = RawArgs::Text(L, 2);
  if (!name || name->empty() || !text || text->empty()) return 0;
  auto it = _dicSw.find(*name);
  // OpenLocalFile must have come first. The name needs no path check here, because only names that
  // passed it there are keys of _dicSw.
  if (it == _dicSw.end()) return 0;
  it->second->WriteRecord(*text);
  return 0;
}

int Export2Lua::CloseLocalFile(lua_State* L) {
  std::optional<std::string> name = RawArgs::Text(L, 1);
  if (!name) return 0;
  auto it = _dicSw.find(*name);
  if (it == _dicSw.end()) return 0;
  it->second->Close();
  // Once the entry is gone the name can be opened again, which removes the file just written.
  _dicSw.erase(it);
  return 0;
}

int Export2Lua::LoadDataFromLocal(lua_State* L) {
  std::string name;
  std::optional<std::string> path = NameArg(L, "LoadDataFromLocal", &name);
  if (!path) return 0;
  std::error_code ec;
  // A missing file, or a folder of that name, gives the script no result and no log line; only a
  // file that exists and cannot be opened is logged.
  if (!fs::is_regular_file(*path, ec)) return 0;
  // Records written so far by an open writer of the same name are read too.
  if (auto it = _dicSw.find(name); it != _dicSw.end()) it->second->Flush();
  // Binary mode hands the line ends to ReadRecords untouched on each platform.
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    Debug::LogError(Format("{0}", "cannot open " + name));
    return 0;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> lines = LocalLineWriter::ReadRecords(bytes);
  lua_createtable(L, static_cast<int>(lines.size()), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    lua_pushlstring(L, lines[i].data(), lines[i].size());
    // Lua arrays start at 1, so lines[0] goes to index 1.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

// An open writer of the name is closed first, so later records are not lost in the
// removed file.
int Export2Lua::DeleteLocalFile(lua_State* L) {
  std::string name;
  std::optional<std::string> path = NameArg(L, "DeleteLocalFile", &name);
  if (!path) return 0;
  if (auto it = _dicSw.find(name); it != _dicSw.end()) {
    it->second->Close();
    _dicSw.erase(it);
  }
  std::error_code ec;
  fs::remove(*path, ec);
  return 0;
}

// Ends all open writers at once; afterwards SaveDataToLocal ignores a name until it is opened
// again.
void Export2Lua::CloseAllLocalFiles() {
  for (auto& [name, w] : _dicSw) w->Close();
  _dicSw.clear();
}

std::optional<std::string> Export2Lua::GetLocalData(const std::string& sKey,
                                                    const std::optional<std::string>& defaultValue) {
  // Asked first because GetString needs a real default: without this test a missing key with no
  // default would come back as an empty text instead of no value.
  if (!PlayerPrefs::HasKey(sKey)) return defaultValue;
  return PlayerPrefs::GetString(sKey, defaultValue.value_or(""));
}

void Export2Lua::SetLocalData(const std::string& sKey, const std::string& value) { PlayerPrefs::SetString(sKey, value); }

// ---- JSON

namespace {

// Pushed with its length, so a text with zero bytes inside reaches Lua whole.
void PushText(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// Members kept by the deep conversion: integers (as numbers), texts, booleans and objects;
// doubles, arrays and null are left out.
void FillDeep(lua_State* L, const JsonValue& object) {
  // Each level of nesting leaves its table and key on the stack while the next level runs, so room
  // is requested per call; Lua guarantees a C function only a fixed number of free slots.
  lua_checkstack(L, 4);
  for (const auto& [name, v] : object.members) {
    switch (v.kind) {
      case JsonValue::Kind::Int64:
        PushText(L, name);
        // A double holds integers exactly up to 2^53: 9007199254740993 arrives as
        // 9007199254740992. Ids beyond that have to travel as text.
        lua_pushnumber(L, static_cast<double>(v.i));
        break;
      case JsonValue::Kind::String:
        PushText(L, name);
        PushText(L, v.s);
        break;
      case JsonValue::Kind::Bool:
        PushText(L, name);
        lua_pushboolean(L, v.b);
        break;
      case JsonValue::Kind::Object:
        PushText(L, name);
        lua_newtable(L);
        FillDeep(L, v);
        break;
      default:
        // Goes on with the next member and so passes over the lua_rawset below, which would find
        // no key and value because nothing was pushed.
        continue;
    }
    lua_rawset(L, -3);
  }
}

}  // namespace

// The reader yields no 32-bit integers, so only the text members come through.
int Export2Lua::JsonToLua(lua_State* L) {
  std::optional<std::string> text = RawArgs::Text(L, 1);
  if (!text || text->empty()) return 0;
  std::optional<JsonValue> v = ReadJson(*text);
  // Text that is no JSON object is logged and yields no result, whereas an object without text
  // members yields an empty table.
  if (!v || v->kind != JsonValue::Kind::Object) {
    Debug::LogError("JsonToLua: is not json data=" + *text);
    return 0;
  }
  lua_newtable(L);
  for (const auto& [name, m] : v->members) {
    if (m.kind != JsonValue::Kind::String) continue;
    PushText(L, name);
    PushText(L, m.s);
    lua_rawset(L, -3);
  }
  return 1;
}

int Export2Lua::JsonToLuaRec(lua_State* L) {
  std::optional<std::string> text = RawArgs::Text(L, 1);
  if (!text || text->empty()) return 0;
  std::optional<JsonValue> v = ReadJson(*text);
  // The table is made before the outcome is looked at, so unreadable JSON gives an empty table,
  // unlike JsonToLua. {"a":1,"b":{"c":"x"},"d":[1]} becomes {a = 1, b = {c = "x"}}.
  lua_newtable(L);
  if (v && v->kind == JsonValue::Kind::Object) FillDeep(L, *v);
  return 1;
}

// ---- HTTP

namespace {

// Host and path without the query: the query and the bodies may carry tokens.
std::string LoggedUrl(const std::string& url) {
  // Cuts at whichever of "?" and "#" comes first: "/list?id=5" is logged as "/list".
  const size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

// rfind with position 0 tests only the start of the text. The comparison is case-sensitive, so the
// scheme has to be in lower case.
bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A null text means failure and calls the script without arguments; success passes the body, which
// may be empty. The script can thus tell nil from "". Script errors are logged here and do not
// reach the request code.
void Answer(const Ref<Korvalith::LuaFunction>& f, const std::string* text) {
  if (!f) return;
  try {
    if (text)
      f->callWith(*text);
    else
      f->call();
  } catch (const std::exception& e) {
    Debug::LogError(Format("script HTTP callback: {0}", ExceptionText(e)));
  }
}

}  // namespace

int Export2Lua::Get(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    std::optional<std::string> url = RawArgs::Text(L, 1);
    Ref<Korvalith::LuaFunction> f = RawArgs::Check<Ref<Korvalith::LuaFunction>>(L, 2);
    if (!url || !IsHttpUrl(*url)) {
      Debug::LogError(Format("_Get error {0} {1}", url ? LoggedUrl(*url) : std::string("null"), "not an http(s) URL"));
      // A refused URL is answered before Get returns, while a real request answers later from
      // OnCompleted, so scripts must cope with both orders.
      Answer(f, nullptr);
      return 0;
    }
    Ref<WebRequest> req = WebRequest::Get(*url);
    const std::string shown = LoggedUrl(*url);
    // The handler is set before Send, so that it is in place when the request ends. It holds
    // copies of the callback and the shortened URL, as the locals are gone by then.
    req->OnCompleted([f, shown](WebRequest& r) {
      if (!r.error().empty()) {
        Debug::LogError(Format("_Get error {0} {1}", shown, r.error()));
        Answer(f, nullptr);
        return;
      }
      const std::string body = r.text();
      Answer(f, &body);
    });
    req->Send();
    return 0;
  });
}

// A boolean (or any value that is neither text nor number) goes out as "0", the text of its
// integer conversion, which the server's forms have always received.
int Export2Lua::Post(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    // Without a table of fields nothing is sent and the callback is not called.
    if (!lua_istable(L, 2)) return 0;
    std::optional<std::string> url = RawArgs::Text(L, 1);
    Ref<Korvalith::LuaFunction> f = RawArgs::Check<Ref<Korvalith::LuaFunction>>(L, 3);
    WebForm form;
    // The nil key starts the walk. In each round lua_next leaves the key at -2 and the value at
    // -1.
    lua_pushnil(L);
    while (lua_next(L, 2) != 0) {
      std::optional<std::string> key = RawArgs::Text(L, -2);
      std::optional<std::string> value = RawArgs::Text(L, -1);
      if (key) form.AddField(*key, value.value_or("0"));
      // Pops the value only; lua_next needs the key to find the next entry.
      lua_pop(L, 1);
    }
    if (!url || !IsHttpUrl(*url)) {
      Debug::LogError(Format("_Post error {0}", "not an http(s) URL"));
      Answer(f, nullptr);
      return 0;
    }
    Ref<WebRequest> req = WebRequest::Post(*url, form);
    const std::string shown = LoggedUrl(*url);
    req->OnCompleted([f, shown](WebRequest& r) {
      if (!r.error().empty()) {
        Debug::LogError(Format("_Post error {0}", r.error()));
        Answer(f, nullptr);
        return;
      }
      const std::string body = r.text();
      Debug::Log(Format("_Post text {0} {1}", shown, Format("status {0}, {1} bytes", r.responseCode(), body.size())));
      Answer(f, &body);
    });
    req->Send();
    return 0;
  });
}

// ---- URL escaping and the input filter

std::string Export2Lua::EscapeURL(const std::string& text) {
  // These printable characters are escaped along with control and non-ASCII bytes. A space becomes
  // "+", so a real plus sign must be in this list: "a b+c" gives "a+b%2bc".
  static constexpr std::string_view kEscaped = "@&;:<>=?'/\\!#%+$,{}^[]\"|`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 3);
  // Taken as unsigned, because a negative char would give a wrong index into kHex. Escaping goes
  // byte by byte, so a two-byte UTF-8 character yields two escapes.
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (c < 32 || c > 126 || kEscaped.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int Export2Lua::EscapeURL(lua_State* L) {
  std::optional<std::string> text = RawArgs::Text(L, 1);
  // A missing text stays nil for the script, distinct from the empty text, which gives "".
  if (!text) {
    lua_pushnil(L);
    return 1;
  }
  PushText(L, EscapeURL(*text));
  return 1;
}

// Turns either half of a surrogate pair into the zero character, so a code point above U+FFFF does
// not get in: U+1F600 arrives as D83D and DE00, and both are refused. The text so far and the
// position play no part.
char16_t Export2Lua::ValidateInput(const std::string&, int32_t, char16_t addedChar) {
  return addedChar >= 0xD800 && addedChar <= 0xDFFF ? u'\0' : addedChar;
}

// ---- AES

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// One code point of UTF-8 at s[i]: its length in bytes, or 0 for a byte that starts none.
size_t Utf8Length(std::string_view s, size_t i, uint32_t* cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xE4 >> 4 is 14, so three bytes. A continuation byte matches
  // no case and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the first byte: for n = 2 the mask is 0x1F, for 3 it is 0x0F and for
  // 4 it is 0x07.
  uint32_t v = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d >> 6) != 2) return 0;
    v = (v << 6) | (d & 0x3F);
  }
  // The smallest code point allowed for each length. It refuses overlong forms: C0 80 would decode
  // to 0, which is below 0x80.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

// The text with every byte that starts no valid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    const size_t n = Utf8Length(s, i, &cp);
    if (n == 0) {
      out += kReplacement;
      // Moves on by one byte only, so a valid character right after a broken one is kept. A cut
      // sequence E4 BD gives two replacements.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  // Four characters for each started group of three bytes: 16 bytes make 6 groups and 24
  // characters. EVP_EncodeBlock also writes a closing zero, which falls on the string's own
  // terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

// Strict standard Base64: blanks ignored, length a multiple of four, "=" only at the end.
std::vector<uint8_t> FromBase64(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  auto fail = [] { return FormatException("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding characters, or an illegal character among the padding characters."); };
  if (s.size() % 4 != 0) throw fail();
  // At most two "=" count as padding; a third stays in the part read below and is refused there.
  size_t pad = 0;
  while (pad < 2 && pad < s.size() && s[s.size() - 1 - pad] == '=') ++pad;
  std::vector<uint8_t> out;
  out.reserve(s.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < s.size() - pad; ++i) {
    const char c = s[i];
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (v < 0) throw fail();
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Emits the top 8 of the pending bits; the cast drops older ones already emitted. "QUI="
      // gives 65 after 12 bits and 66 after 18, and the last 2 bits are discarded.
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

std::vector<uint8_t> Crypt(bool encrypt, const std::vector<uint8_t>& key, const std::vector<uint8_t>& in) {
  // A longer key is refused, not cut, so this is where a non-ASCII key from GetAesKey ends.
  if (key.size() != 32) throw CryptographicException("Specified key is not a valid size for this algorithm.");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // ECB takes no initialisation vector, hence the null after the key.
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
    throw CryptographicException("the cipher could not be set up");
  // Padding adds 1 to 16 bytes, so 16 bytes of text become 32. The 32 spare bytes cover that as
  // well as the block that Final writes.
  std::vector<uint8_t> out(in.size() + 32);
  int n = 0, tail = 0;
  // Final has to write behind the n bytes of Update. When decrypting it also checks the padding,
  // which is where a wrong key usually shows.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
    throw CryptographicException(encrypt ? "the text could not be encrypted" : "Padding is invalid and cannot be removed.");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

}  // namespace

// 32 characters (UTF-16 units) of the key, filled with "0" or cut, as UTF-8: an ASCII key
// gives the 32 bytes AES-256 takes, any other key more.
std::vector<uint8_t> Export2Lua::GetAesKey(const std::optional<std::string>& key) {
  if (!key || key->empty()) throw ArgumentNullException("key");
  std::string bytes;
  int units = 0;
  for (size_t i = 0; i < key->size() && units < 32;) {
    uint32_t cp = 0;
    const size_t n = Utf8Length(*key, i, &cp);
    if (n == 0) {
      bytes += kReplacement;
      ++units;
      ++i;
      continue;
    }
    if (cp > 0xFFFF && units == 31) {  // half a pair fits: it encodes as a replacement
      bytes += kReplacement;
      ++units;
      break;
    }
    bytes.append(*key, i, n);
    // Counts as UTF-16 does: a code point above U+FFFF takes two units, though it is four bytes
    // here.
    units += cp > 0xFFFF ? 2 : 1;
    i += n;
  }
  // The count cannot pass 32, because a pair at unit 31 was handled above. "abc" gets 29 zeros; a
  // key of one two-byte character gets 31 and ends up 33 bytes long.
  bytes.append(static_cast<size_t>(32 - units), '0');
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string Export2Lua::EncryptAes(const std::optional<std::string>& plainText, const std::optional<std::string>& key) {
  // The key is prepared first, so when both arguments are missing the exception names the key.
  const std::vector<uint8_t> k = GetAesKey(key);
  if (!plainText || plainText->empty()) throw ArgumentNullException("plainText");
  const std::string utf8 = ValidUtf8(*plainText);
  return Base64(Crypt(true, k, std::vector<uint8_t>(utf8.begin(), utf8.end())));
}

std::string Export2Lua::DecryptAes(const std::optional<std::string>& text, const std::optional<std::string>& key) {
  const std::vector<uint8_t> k = GetAesKey(key);
  if (!text) throw ArgumentNullException("s");
  const std::vector<uint8_t> cipher = FromBase64(*text);
  // An empty or all-blank text decodes to no bytes and is reported as cipherText, while a missing
  // one is reported as s.
  if (cipher.empty()) throw ArgumentNullException("cipherText");
  const std::vector<uint8_t> plain = Crypt(false, k, cipher);
  std::string_view s(reinterpret_cast<const char*>(plain.data()), plain.size());
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  // Decrypted bytes need not be UTF-8, so the script gets replacements for those that are not.
  return ValidUtf8(s);
}

}  // namespace OvyraExtend
