// The scripts' local line files, stored settings, JSON conversions, URL escaping, the input
// filter, AES texts and the HTTP requests against a local echo server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "tests/script_api/api_fixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

// Points the persistent data path at a temporary directory for each test, so that the file names
// used by the scripts resolve there.
class LocalFiles : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    // The facts belong to the whole process; the copy taken before the change is what TearDown
    // puts back.
    saved = Application::Facts();
    ApplicationFacts f = saved;
    f.persistentDataPath = dir.string();
    Application::SetFacts(f);
  }
  void TearDown() override {
    // The writers are kept in a static map that outlives the fixture. Closing them here keeps an
    // open file out of the next test and releases it before dir is destroyed.
    Export2Lua::CloseAllLocalFiles();
    Application::SetFacts(saved);
    ApiState::TearDown();
  }
  // Reads in binary mode so that CR and LF reach the comparison as stored. A file that can't be
  // opened gives an empty string.
  std::string File(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The elements LoadDataFromLocal gives, joined with "|", CR and LF shown as \r and \n.
  std::string Lines(const std::string& name) {
    return Eval("local t = GlobalExport.LoadDataFromLocal('" + name +
                "') if not t then return 'none' end local out = {} for i, s in ipairs(t) do "
                "out[i] = s:gsub('\\r', '\\\\r'):gsub('\\n', '\\\\n') end return table.concat(out, '|')");
  }
  // As a member it lives until after TearDown, so the directory is still there when the writers
  // are closed.
  OvyraTest::TempDir dir{"localfiles"};
  ApplicationFacts saved;
};

TEST_F(LocalFiles, RecordsRoundTripWithLineBreaksInsideAndBetween) {
  Run("GlobalExport.SaveDataToLocal('a.txt', 'dropped')");  // not open: nothing written
  EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
  Run("GlobalExport.OpenLocalFile('a.txt')"
      " GlobalExport.SaveDataToLocal('a.txt', 'a\\r\\nb')"
      " GlobalExport.SaveDataToLocal('a.txt', 'one\\ntwo')"
      " GlobalExport.SaveDataToLocal('a.txt', 'x\\ry')"
      " GlobalExport.SaveDataToLocal('a.txt', 'lit%0d%0aeral')"
      " GlobalExport.SaveDataToLocal('a.txt', '')"
      " GlobalExport.SaveDataToLocal('a.txt', 7)"
      " GlobalExport.CloseLocalFile('a.txt')");
  // Only the pair CR LF is escaped, as %0d%0a; a lone CR or LF is written raw. The empty text
  // leaves no record at all, and the number 7 is stored as text.
  EXPECT_EQ(File("a.txt"), "a%0d%0ab\none\ntwo\nx\ry\nlit%0d%0aeral\n7\n");
  // Reading splits at a raw CR or LF, so 'one\ntwo' comes back as two elements, and so does
  // 'x\ry'. A %0d%0a that was literal in the saved text comes back as a real line break, so such a
  // text is not returned unchanged.
  EXPECT_EQ(Lines("a.txt"), "a\\r\\nb|one|two|x|y|lit\\r\\neral|7");
  // Foreign files: CR LF, CR and LF between lines, a last line without an end, a BOM.
  dir.Write("b.txt", "\xEF\xBB\xBFp\r\nq\rr\ns");
  EXPECT_EQ(Lines("b.txt"), "p|q|r|s");
  EXPECT_EQ(Lines("missing.txt"), "none");
  // Opening again starts the file empty; an open name keeps its records.
  Run("GlobalExport.OpenLocalFile('a.txt') GlobalExport.SaveDataToLocal('a.txt', 'new')"
      " GlobalExport.OpenLocalFile('a.txt') GlobalExport.SaveDataToLocal('a.txt', 'more')");
  EXPECT_EQ(Lines("a.txt"), "new|more");  // an open writer's records are read too
}

TEST_F(LocalFiles, DeletingAnOpenFileClosesItsWriterFirst) {
  Run("GlobalExport.OpenLocalFile('c.txt') GlobalExport.SaveDataToLocal('c.txt', 'old')"
      " GlobalExport.DeleteLocalFile('c.txt')");
  EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
  // The map entry has to go with the file; a writer left in it would make the next save look as if
  // the file were open.
  EXPECT_TRUE(Export2Lua::_dicSw.empty());
  Run("GlobalExport.SaveDataToLocal('c.txt', 'lost?')");  // no writer: dropped, no file
  EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
  Run("GlobalExport.OpenLocalFile('c.txt') GlobalExport.SaveDataToLocal('c.txt', 'kept')");
  Export2Lua::CloseAllLocalFiles();  // what shutdown and a script reload do
  EXPECT_EQ(File("c.txt"), "kept\n");
}

TEST_F(LocalFiles, NamesOutsideThePlainSetTouchNothing) {
  dir.Write("inside/keep.txt", "x");
  // Covers parent steps, a subdirectory, an absolute path, a backslash, a space and a double dot
  // within a name. The subdirectory file exists, so it would be found and deleted if the name were
  // accepted.
  for (const char* name : {"../escape.txt", "inside/keep.txt", "..", ".", "a b.txt", "/etc/passwd", "x\\y", "a..b"}) {
    SCOPED_TRACE(name);
    lua_getglobal(L, "GlobalExport");
    // The calls go through the C API, so the name reaches the function as it is, without Lua
    // reading the backslash in it as an escape.
    for (const char* fn : {"OpenLocalFile", "DeleteLocalFile", "LoadDataFromLocal"}) {
      lua_getfield(L, -1, fn);
      lua_pushstring(L, name);
      // lua_pcall replaces the function and its argument by one result. Popping that leaves
      // GlobalExport on top for the next lua_getfield. A refused name is a nil result, not a Lua
      // error.
      ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
      EXPECT_TRUE(lua_isnil(L, -1));
      lua_pop(L, 1);
    }
    lua_settop(L, 0);
  }
  EXPECT_TRUE(Export2Lua::_dicSw.empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "inside/keep.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
  EXPECT_FALSE(log.Errors().empty());
  // The counter-check: letters, digits, dash, underscore and a single dot are accepted, so the
  // refusals above don't come from a filter that refuses everything.
  EXPECT_TRUE(Export2Lua::LocalFilePath("ok-name_1.txt").has_value());
}

TEST_F(LocalFiles, SettingsFallBackToTheirDefault) {
  // The settings get a file of their own, so DeleteAll can't touch settings stored elsewhere.
  OvyraTest::TempDir prefs("prefs");
  PlayerPrefs::Open((prefs / "prefs.dat").string());
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(Export2Lua::GetLocalData("k", "def"), "def");
  Export2Lua::SetLocalData("k", "v");
  EXPECT_EQ(Export2Lua::GetLocalData("k", "def"), "v");
  PlayerPrefs::DeleteAll();
}

// The same texts through both conversions: the flat one keeps only text members.
TEST_F(LocalFiles, JsonThroughTheFlatAndTheDeepConversion) {
  // The value of big is 2^53 + 1, which a double can't hold. As a Lua number it becomes 2^53, and
  // that is what the case for it compares with.
  const std::string text =
      R"({"s":"x","i":5,"big":9007199254740993,"e":1e3,"d":1.5,"a":[1,2],"t":true,"f":false,"n":null,)"
      R"("o":{"k":"v","m":{"z":7},"arr":[3]},"huge":123456789012345678901})";
  // The long brackets let the JSON keep its quotes and square brackets; only "]==]" would end the
  // string. Both results stay in globals for the cases below.
  Run("json = [==[" + text + "]==] flat = GlobalExport.JsonToLua(json) deep = GlobalExport.JsonToLuaRec(json)");
  // Each expression runs with t bound first to the flat result and then to the deep one. The "t.o
  // and" guard is needed because the flat table has no o, and indexing nil would be a script
  // error.
  struct Case {
    const char* expr;
    const char* flat;
    const char* deep;
  } cases[] = {
      {"t.s", "x", "x"},
      {"t.i", "nil", "5"},
      {"t.big == 2^53", "false", "true"},
      {"t.e", "nil", "nil"},  // an exponent is a double now, and doubles are left out
      {"t.d", "nil", "nil"},
      {"t.a", "nil", "nil"},
      {"t.t", "nil", "true"},
      {"t.f", "nil", "false"},
      {"t.n", "nil", "nil"},
      {"t.o and t.o.k", "nil", "v"},
      {"t.o and t.o.m.z", "nil", "7"},
      {"t.o and t.o.arr", "nil", "nil"},
      {"t.huge", "nil", "0"},  // no valid 64-bit integer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(std::string("local t = flat return ") + c.expr), c.flat) << c.expr;
    EXPECT_EQ(Eval(std::string("local t = deep return ") + c.expr), c.deep) << c.expr;
  }
  // Not an object: the flat one logs and answers nothing, the deep one an empty table.
  struct Bad {
    const char* text;
  } bad[] = {{"[1,2]"}, {"{bad"}, {"7"}, {"\"s\""}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    // Counted before the call, so that exactly one new error can be tied to the flat conversion.
    const size_t errors = log.Errors().size();
    EXPECT_EQ(Eval(std::string("return GlobalExport.JsonToLua([==[") + b.text + "]==])"), "nil");
    EXPECT_EQ(log.Errors().size(), errors + 1);
    EXPECT_EQ(log.Errors().back(), std::string("JsonToLua: is not json data=") + b.text);
    // next on an empty table gives nil, while next on nil would raise an error; the check
    // therefore also shows that a table came back.
    EXPECT_EQ(Eval(std::string("return next(GlobalExport.JsonToLuaRec([==[") + b.text + "]==]))"), "nil");
  }
  EXPECT_EQ(Eval("return GlobalExport.JsonToLua('')"), "nil");
  // An argument that is no text gives nil even from the deep conversion, unlike text that is no
  // JSON object.
  EXPECT_EQ(Eval("return GlobalExport.JsonToLuaRec({})"), "nil");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LocalFiles, EscapeURLAndTheInputFilter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a b&c", "a+b%26c"},
      {"@&;:<>=?'/\\!#%+$,{}^[]\"|`", "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%5e%5b%5d%22%7c%60"},
      {"\x1f\x7f\xc3\xa9", "%1f%7f%c3%a9"},
      {"AZaz09-_.~*()", "AZaz09-_.~*()"},
      {"", ""},
  };
  // Escapes work on bytes with lowercase hex digits: the two UTF-8 bytes c3 a9 become %c3%a9. A
  // space becomes a plus sign, so a real plus has to become %2b.
  for (const Case& c : cases) EXPECT_EQ(Export2Lua::EscapeURL(c.in), c.out) << c.in;
  EXPECT_EQ(Eval("return GlobalExport.EscapeURL('a b')"), "a+b");
  EXPECT_EQ(Eval("return GlobalExport.EscapeURL(12)"), "12");
  EXPECT_EQ(Eval("return GlobalExport.EscapeURL(nil)"), "nil");
  // The two halves of a surrogate pair are refused one by one, each answered with the zero
  // character, so characters outside the 16-bit range can't be entered; an ordinary character such
  // as 4E2D passes.
  EXPECT_EQ(Export2Lua::ValidateInput("", 0, u'\xD83D'), u'\0');
  EXPECT_EQ(Export2Lua::ValidateInput("", 0, u'\xDE00'), u'\0');
  EXPECT_EQ(Export2Lua::ValidateInput("", 0, u'\x4E2D'), u'\x4E2D');
}

// Turns the outcome into text: the exception's text, or "none" when f returns normally.
std::string Failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionText(e);
  }
  return "none";
}

TEST_F(LocalFiles, AesTextsRoundTripAndBadKeysFail) {
  EXPECT_FALSE(Export2Lua::AesKey);  // no build settings loaded: no key
  const std::string ten = "abcdefghij";
  const std::string enc = Export2Lua::EncryptAes("secret text é", ten);
  EXPECT_EQ(Export2Lua::DecryptAes(enc, ten), "secret text é");
  // A short key is filled with "0": the same as giving the filled key.
  EXPECT_EQ(Export2Lua::EncryptAes("x", ten), Export2Lua::EncryptAes("x", ten + std::string(22, '0')));
  // Of a 40-character key only the first 32 count.
  const std::string forty(40, 'k');
  EXPECT_EQ(Export2Lua::EncryptAes("x", forty), Export2Lua::EncryptAes("x", std::string(32, 'k')));
  // The decrypting key has 35 characters, but it agrees with the other one in the first 32, so
  // both give the same key.
  EXPECT_EQ(Export2Lua::DecryptAes(Export2Lua::EncryptAes("x", forty), std::string(32, 'k') + "zzz"), "x");
  // Filling counts characters, not bytes: one three-byte character and "ab" are 3 characters, so
  // 29 zeros are added, and 5 + 29 bytes make 34.
  EXPECT_EQ(Export2Lua::GetAesKey(std::string("\xE6\xB9\x96") + "ab").size(), 34u);
  // An empty text stands for any exception, whatever it says. The non-ASCII key has 4 characters
  // in 5 bytes; filled with 28 zeros it is 33 bytes long, which is no valid AES key size.
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"empty key", [] { Export2Lua::EncryptAes("x", std::string()); }, "ArgumentNullException: key"},
      {"null key", [] { Export2Lua::DecryptAes("AAAA", std::nullopt); }, "ArgumentNullException: key"},
      {"non-ASCII key", [] { Export2Lua::EncryptAes("x", std::string("\xC3\xB1") + "key"); },
       "CryptographicException: Specified key is not a valid size for this algorithm."},
      {"empty text", [ten] { Export2Lua::EncryptAes("", ten); }, "ArgumentNullException: plainText"},
      {"not Base64", [ten] { Export2Lua::DecryptAes("a*b=", ten); }, ""},
      {"empty cipher", [ten] { Export2Lua::DecryptAes("", ten); }, "ArgumentNullException: cipherText"},
      {"wrong key", [enc] { Export2Lua::DecryptAes(enc, "other key"); }, ""},
  };
  for (const Case& c : cases) {
    const std::string got = Failure(c.call);
    // Checked for each case, since the cases with an empty text have no other check.
    EXPECT_NE(got, "none") << c.name;
    if (!c.text.empty()) {
      EXPECT_EQ(got, c.text) << c.name;
    }
  }
}

// An echo server on 127.0.0.1: GET answers the query, POST the form as the server read it.
class Echo : public OvyraTest::LocalHttpServer {
 public:
  Echo() {
    http().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("got " + req.get_param_value("q"), "text/plain");
    });
    http().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::string out;
      // A field that was not sent shows as "-", so it differs from one sent with an empty value.
      for (const char* k : {"s", "n", "f", "b", "nothing"})
        out += std::string(k) + "=" + (req.has_param(k) ? req.get_param_value(k) : "-") + ";";
      res.set_content(out, "text/plain");
    });
  }
  ~Echo() override { Stop(); }
};

TEST_F(LocalFiles, GetAndPostAnswerTheScriptOnTheMainThread) {
  Echo server;
  ASSERT_TRUE(server.Start());
  // An answer without text is stored as 'no text', so a callback that ran with nil can be told
  // from one that never ran.
  Run("answers = {} function keep(name) return function(text) answers[name] = text or 'no text' end end");
  Run("GlobalExport.Get('" + server.Origin() + "/echo?q=hi', keep('get'))");
  // A nil value creates no entry in a Lua table, so the form has no field called nothing and the
  // server shows "-" for it.
  Run("GlobalExport.Post('" + server.Origin() +
      "/form?token=secret', {s = 'text', n = 1.5, f = 3, b = true, nothing = nil}, keep('post'))");
  Run("GlobalExport.Get('" + server.Origin() + "/missing', keep('missing'))");
  Run("GlobalExport.Get(nil, keep('nilurl'))");  // a start failure still answers
  Run("GlobalExport.Get('file:///etc/hostname', keep('file'))");
  Run("GlobalExport.Post('x', 'not a table', keep('ignored'))");
  // Checked before any frame is waited for: the callback has run by the time the failed start
  // returns.
  EXPECT_EQ(Eval("return answers.nilurl"), "no text");
  // The Lua expression stays nil until all three requests to the server are answered; they finish
  // in no fixed order. The file request is not waited for, so its answer has to be there by then.
  ASSERT_TRUE(OvyraTest::FrameUntil([&] { return Eval("return answers.get and answers.post and answers.missing") != "nil"; }));
  EXPECT_EQ(Eval("return answers.get"), "got hi");
  EXPECT_EQ(Eval("return answers.post"), "s=text;n=1.5;f=3;b=0;nothing=-;");  // a boolean goes as "0"
  EXPECT_EQ(Eval("return answers.missing"), "no text");
  EXPECT_EQ(Eval("return answers.file"), "no text");
  EXPECT_EQ(Eval("return answers.ignored"), "nil");
  // The post's log line shows neither the query nor the answer.
  bool posted = false;
  for (const auto& line : log.Texts()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    if (line.rfind("_Post text ", 0) == 0) {
      posted = true;
      // The address is logged without its query. The 31 bytes are the length of the echoed form
      // checked above, 7 + 6 + 4 + 4 + 10, with the text itself left out.
      EXPECT_EQ(line, "_Post text " + server.Origin() + "/form status 200, 31 bytes");
    }
  }
  EXPECT_TRUE(posted);
  // A callback that is not a function is an argument error.
  EXPECT_EQ(Eval("return pcall(GlobalExport.Get, 'http://127.0.0.1/', 5)"), "false");
}

}  // namespace
