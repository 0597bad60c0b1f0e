// The script state: chunks, replaced globals, the package loader, paths, closing, and the
// return convention of bound functions (including ones that throw).
#include <map>

#include "BridgeFixture.h"
#include "engine/core/Boxed.h"
#include "script_bridge/BindKit.h"
#include "tests/support/LogCapture.h"

namespace bridge_test {
namespace {

using OvyraEngine::Boxed;

// Takes int so that hex bytes and character literals can stand in one list; each value is then cut
// to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(static_cast<uint8_t>(x));
  return v;
}

// The mark goes only when something follows it: EF BB BF stays as it is, while EF BB BF 78 becomes
// 78. A prefix of two matching bytes is ordinary content, and empty input gives empty output.
TEST(CleanUTF8Bom, KeepsABareMarkAndStripsItBeforeContent) {
  struct Case {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {Bytes({0xEF, 0xBB, 0xBF}), Bytes({0xEF, 0xBB, 0xBF})},
      {Bytes({0xEF, 0xBB, 0xBF, 'x'}), Bytes({'x'})},
      {Bytes({0xEF, 0xBB, 'x', 'y'}), Bytes({0xEF, 0xBB, 'x', 'y'})},
      {Bytes({'a', 'b'}), Bytes({'a', 'b'})},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KorvalithState::CleanUTF8Bom(c.in), c.out);
}

using StateTest = BridgeTest;

// The shape of the answer depends on the number of results: none gives null, one gives the boxed
// value itself, and several give an ObjectArray. A nil among several keeps its place as a null
// element, so three results have a length of 3.
TEST_F(StateTest, DoStringConvertsResults) {
  EXPECT_EQ(state->doString("local x = 1"), nullptr);
  auto one = state->doString("return 'hi'");
  ASSERT_TRUE(one);
  EXPECT_EQ(static_cast<Boxed<std::string>*>(one.Get())->value, "hi");
  auto many = state->doString("return 1, true, nil");
  auto* arr = dynamic_cast<OvyraEngine::ObjectArray*>(many.Get());
  ASSERT_TRUE(arr);
  ASSERT_EQ(arr->Length(), 3);
  EXPECT_EQ(OvyraEngine::Unbox<double>(arr->items[0]), 1.0);
  EXPECT_TRUE(OvyraEngine::Unbox<bool>(arr->items[1]));
  EXPECT_EQ(arr->items[2], nullptr);
}

TEST_F(StateTest, ChunkWithBomRunsAndCompileErrorsThrowWithStackRestored) {
  Ref<Object> r;
  std::vector<uint8_t> src = {0xEF, 0xBB, 0xBF};
  for (char c : std::string("return 5")) src.push_back(static_cast<uint8_t>(c));
  // Success is the return value and the chunk's result comes back through r. Without the mark
  // being stripped, the compiler would meet three bytes that are no Lua token.
  ASSERT_TRUE(state->doBuffer(src, "bom", r));
  EXPECT_EQ(OvyraEngine::Unbox<double>(r), 5.0);

  EXPECT_THROW(state->doString("return +"), OvyraEngine::Exception);
  // A failed compile leaves its message on the Lua stack; a height of 0 shows that doString
  // removed it before the exception left.
  EXPECT_EQ(lua_gettop(L), 0);
}

// Unlike a compile error, an error while the chunk runs does not throw: the caller sees only null,
// and the message and traceback arrive together in one log entry.
TEST_F(StateTest, RunTimeErrorIsReportedByTheHandlerAndGivesNull) {
  EXPECT_EQ(state->doString("error('bad thing')", "chunk"), nullptr);
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_TRUE(Contains(log.Errors().back(), "bad thing"));
  EXPECT_TRUE(Contains(log.Errors().back(), "stack traceback"));
}

// The replaced print joins its arguments with four spaces where the stock one uses tabs, and hands
// the finished line to logDelegate in one call. A nil is printed as text, not dropped.
TEST_F(StateTest, PrintJoinsWithFourSpaces) {
  std::string line;
  KorvalithState::logDelegate = [&](const std::string& s) { line = s; };
  EXPECT_EQ(Run("print(1, nil, 'x')"), "");
  EXPECT_EQ(line, "1    nil    x");
}

TEST_F(StateTest, PcallGlobal) {
  // The count is 3 because the true flag comes before the function's two results.
  EXPECT_EQ(Eval("select('#', pcall(function() return 1, 2 end))"), "3");
  // The extra parentheses cut the result list to its first value, so only the flag reaches
  // tostring.
  EXPECT_EQ(Eval("(pcall(error, 'e'))"), "false");
  // A value that can't be called doesn't raise out of pcall; the complaint comes back as the
  // second result.
  EXPECT_EQ(Eval("select(2, pcall(42))"), "arg 1 expect function");
}

TEST_F(StateTest, ImportCopiesFieldsAndStopsAtAClash) {
  ASSERT_EQ(Run("lib = { sub = { a = 1 } }; import('lib.sub')"), "");
  EXPECT_EQ(Eval("a"), "1");
  // Fields are visited in lua_next order; a clash on the third leaves the first two set.
  ASSERT_EQ(Run("src = { k1 = 1, k2 = 2, k3 = 3 }; order = {}; "
                "for k in pairs(src) do order[#order + 1] = k end; _G[order[3]] = 'taken'"),
            "");
  // The key is asked of the script because the order of a table's string keys is not fixed. If
  // pairs gave k3, k1, k2, then k2 is the taken global, and k3 and k1 must already be copied when
  // import fails.
  std::string third = Eval("order[3]");
  std::string err = Run("import('src')");
  EXPECT_TRUE(Contains(err, third + " had existed, import can't overload it.")) << err;
  EXPECT_EQ(Eval("_G[order[1]] == src[order[1]] and _G[order[2]] == src[order[2]]"), "true");
  EXPECT_TRUE(Contains(Run("import('nothere')"), "expect nothere is type table"));
  EXPECT_EQ(Run("import(5)"), "Exception: arg 1 expect string, got number");
}

TEST_F(StateTest, PackageLoaderLoadfileAndDofileReadThroughTheLoaderDelegate) {
  std::map<std::string, std::string> files = {{"mod.a", "return { v = 7 }"}, {"broken", "return +"}};
  std::vector<std::string> asked;
  // An empty optional means the name is unknown, which the callers turn into their own "Can't
  // find" error. Each request is recorded, so the test can see which name was asked for first.
  KorvalithState::loaderDelegate = [&](std::string& name) -> std::optional<std::vector<uint8_t>> {
    asked.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.end());
  };
  EXPECT_EQ(Eval("require('mod.a').v"), "7");
  EXPECT_EQ(asked.front(), "mod.a");  // runs before the file searchers
  // dofile runs the chunk and passes on its table, while loadfile gives back only the compiled
  // function, hence the extra call on the next line.
  EXPECT_EQ(Eval("dofile('mod.a').v"), "7");
  EXPECT_EQ(Eval("loadfile('mod.a')().v"), "7");
  EXPECT_TRUE(Contains(Run("dofile('missing')"), "Can't find missing"));
  EXPECT_TRUE(Contains(Run("loadfile('missing')"), "Can't find missing"));
  EXPECT_TRUE(Contains(Run("dofile('broken')"), "unexpected symbol"));
  // Called from native code, a missing file is logged and answered with null; the script functions
  // above raise an error for the same case.
  EXPECT_EQ(state->doFile("missing"), nullptr);
  EXPECT_TRUE(Contains(log.Errors().back(), "Can't find missing"));

  // A throwing reader becomes a script error, never an escaping exception.
  KorvalithState::loaderDelegate = [](std::string&) -> std::optional<std::vector<uint8_t>> {
    throw OvyraEngine::IOException("disk gone");
  };
  EXPECT_TRUE(Contains(Run("require('x')"), "disk gone"));
}

TEST_F(StateTest, DottedPathsReadAndWrite) {
  ASSERT_EQ(Run("a = { b = { c = 3 } }"), "");
  EXPECT_EQ(OvyraEngine::Unbox<double>(state->getObject("a.b.c")), 3.0);
  // The walk ends with null at the missing a.x and does not try to index nil for the last step.
  EXPECT_EQ(state->getObject("a.x.c"), nullptr);
  state->setObject("a.b.d", OvyraEngine::Box(std::string("set")));
  EXPECT_EQ(Eval("a.b.d"), "set");
  EXPECT_TRUE(state->getTable("a.b"));
  // The path exists but holds a table, so asking for it as a function gives null, not a wrapper of
  // the wrong kind.
  EXPECT_EQ(state->getFunction("a.b"), nullptr);
  // A raising metamethod on the path is an exception here, not a VM panic.
  ASSERT_EQ(Run("bad = setmetatable({}, { __index = function() error('no way') end })"), "");
  EXPECT_THROW(state->getObject("bad.x"), OvyraEngine::Exception);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(StateTest, GetFindsTheStateOfACoroutineHandle) {
  // The new coroutine stays on L's stack as its only anchor, so co is valid only until the pop
  // below. It shares its global state with L, and both handles must lead to the same
  // KorvalithState and ObjectCache.
  lua_State* co = lua_newthread(L);
  EXPECT_EQ(KorvalithState::get(co), state.Get());
  EXPECT_EQ(ObjectCache::get(co), ObjectCache::get(L));
  lua_pop(L, 1);
  // A machine that no KorvalithState made must give null, not some other state. Nothing else owns
  // it, so it is closed by hand.
  lua_State* stray = luaL_newstate();
  EXPECT_EQ(KorvalithState::get(stray), nullptr);
  lua_close(stray);
}

TEST_F(StateTest, OnlyTheMainStateCloses) {
  auto other = MakeRef<KorvalithState>(0);
  // Closing a state that is not the main one has no effect and raises nothing, so other is still
  // open afterwards.
  other->Close();
  EXPECT_FALSE(other->IsClosed());
  state->Close();
  EXPECT_TRUE(state->IsClosed());
  // A try block instead of EXPECT_THROW, because the exact text is compared; FAIL ends the test if
  // the second close returns normally.
  try {
    state->Close();
    FAIL() << "second close must fail";
  } catch (const OvyraEngine::Exception& e) {
    EXPECT_STREQ(e.what(), "KorvalithState had been destroyed, can't used yet");
  }
}

TEST_F(StateTest, DisposeEndsWithNothingLeftForTheClosedMachine) {
  ASSERT_EQ(Run("f = function() end"), "");
  Ref<LuaFunction> f = state->getFunction("f");
  Ref<LuaDelegate> d;
  lua_getglobal(L, "f");
  // Converting the function to a LuaDelegate is what adds the entry to delgateMap that is counted
  // below.
  KorvalithObject::checkType(L, -1, d);
  lua_pop(L, 1);
  // Disposing the wrapper only queues the release of its reference, so one is still pending when
  // the state is disposed.
  f->Dispose();
  ASSERT_EQ(state->PendingReleases(), 1u);
  ASSERT_EQ(state->delgateMap.Count(), 1u);
  state->Dispose();
  EXPECT_TRUE(state->IsClosed());
  EXPECT_EQ(state->PendingReleases(), 0u);
  EXPECT_EQ(state->delgateMap.Count(), 0u);
  // The delegate outlives its machine on purpose: dropping it here runs its cleanup after the
  // state has closed.
  d = nullptr;
}

// ---- bound functions

struct Tracker {
  // Back at 0 after a failed call, it shows that C++ destructors ran; a longjmp across the frame
  // would skip them and leave the count at 1.
  static inline int alive = 0;
  Tracker() { ++alive; }
  ~Tracker() { --alive; }
};

// Fails by the return convention, without throwing, so the script gets the bare text with no
// exception type before it.
int Fails(lua_State* L) { return KorvalithObject::error(L, "it did not work"); }
int Throws(lua_State* L) {
  return Protect(L, [](lua_State*) -> int {
    Tracker t;
    throw OvyraEngine::ArgumentException("boom");
  });
}
// Reading index 3 of an empty vector throws std::out_of_range, which covers exceptions that don't
// come from the engine's own hierarchy.
int ThrowsStd(lua_State* L) {
  return Protect(L, [](lua_State*) -> int {
    std::vector<int> v;
    return v.at(3);
  });
}
int AddNumbers(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Tracker t;
    double a = 0, b = 0;
    // A mismatch leaves the function here by an exception, before anything is pushed. With the
    // arguments 1 and {}, the first check passes and the second fails while the Tracker is alive.
    KorvalithObject::checkType(L, 1, a);
    KorvalithObject::checkType(L, 2, b);
    lua_pushnumber(L, a + b);
    return KorvalithObject::ok(L, 1);
  });
}

// The table name and function name given to reg place the function in the global T, and they
// return in the "at T.Throws" line that ends an exception's text.
TEST_F(StateTest, BoundFunctionResultsAndFailures) {
  KorvalithObject::reg(L, &Fails, "Fails", "T");
  KorvalithObject::reg(L, &Throws, "Throws", "T");
  KorvalithObject::reg(L, &ThrowsStd, "ThrowsStd", "T");
  KorvalithObject::reg(L, &AddNumbers, "Add", "T");

  EXPECT_EQ(Eval("T.Add(1, 2)"), "3");
  EXPECT_EQ(Eval("select('#', T.Add(1, 2))"), "1");  // the flag is never seen
  EXPECT_EQ(Eval("select(2, pcall(T.Fails))"), "it did not work");
  // The exception is caught inside the function: its frames unwound by C++, not the VM.
  EXPECT_EQ(Eval("select(2, pcall(T.Throws))"), "ArgumentException: boom\n  at T.Throws");
  EXPECT_EQ(Tracker::alive, 0);
  EXPECT_EQ(Eval("select(2, pcall(T.ThrowsStd))"),
            "Exception: vector::_M_range_check: __n (which is 3) >= this->size() (which is 0)\n  at T.ThrowsStd");
  // A failed type check is the check's text, raised after the body is gone.
  EXPECT_EQ(Eval("select(2, pcall(T.Add, 1, {}))"), "Exception: arg 2 expect number, got table\n  at T.Add");
  EXPECT_EQ(Tracker::alive, 0);
}

TEST_F(StateTest, BoundFunctionsRunInsideCoroutines) {
  KorvalithObject::reg(L, &AddNumbers, "Add", "T");
  KorvalithObject::reg(L, &Throws, "Throws", "T");
  // The function is entered with the coroutine's own lua_State, so arguments and result must go
  // through that handle. select(2, ...) skips resume's success flag.
  EXPECT_EQ(Eval("select(2, coroutine.resume(coroutine.create(function() return T.Add(2, 3) end)))"), "5");
  EXPECT_EQ(Eval("select(2, coroutine.resume(coroutine.create(function() T.Throws() end)))"),
            "ArgumentException: boom\n  at T.Throws");
  // The replaced resume logs the failing coroutine's traceback.
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_TRUE(Contains(log.Errors().back(), "ArgumentException: boom"));
}

// Recursion through native code that calls back into scripts: past the depth limit the
// innermost call fails as a script error, and every level unwinds normally instead of
// overflowing the C stack.
Ref<Object> CallBack(Ref<LuaFunction> f) { return f->call(); }
const Korvalith::Kit::MemberDecl kNative[] = {
    Korvalith::Kit::Fn<&CallBack>("Call"),
};

TEST_F(StateTest, ScriptCallsFromNativeCodeStopAtTheDepthLimit) {
  // Being static, it registers the type once per process, even when the test is repeated.
  static const Type* native = Type::Register(
      {"Native", "DepthTest", OvyraEngine::kGameModule, Object::StaticType(), OvyraEngine::kTypeStatic, nullptr});
  Korvalith::Kit::RegisterClass(L, {"Native", native, nullptr, nullptr, kNative});
  const int limit = KorvalithState::kMaxNativeCallDepth;
  const char* overflow = "stack overflow: script calls from native code nested deeper than 200";
  // Through a bound function and the native call path.
  ASSERT_EQ(Run("depth = 0 function r(n) depth = n return Native.Call(function() return r(n + 1) end) end r(1)"), "");
  // The first r runs outside any counted call. Call 1 runs r(2) and so on, so with a limit of 200
  // the last one to run is r(201), and the next native call is refused.
  EXPECT_EQ(Eval("depth"), std::to_string(limit + 1));
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_TRUE(Contains(log.Errors().back(), overflow)) << log.Errors().back();
  // Through the replaced global pcall, which hands the error to the script.
  ASSERT_EQ(Run("pd = 0 function p(n) pd = n local ok, e = pcall(p, n + 1) if not ok and not msg then msg = e end end p(1)"),
            "");
  EXPECT_EQ(Eval("pd"), std::to_string(limit + 1));
  // The innermost pcall fails first and stores its message; the check for an unset msg keeps later
  // levels from replacing it.
  EXPECT_TRUE(Contains(Eval("msg"), overflow)) << Eval("msg");
  // Every level has to give its count back while unwinding, or the next recursion would start with
  // less room.
  EXPECT_EQ(state->NativeCallDepth(), 0);
  // Below the limit nothing changes, and the limit holds again for the next recursion.
  EXPECT_EQ(Eval("(function() local function q(n) if n == 0 then return 'deep' end "
                 "return Native.Call(function() return q(n - 1) end) end return q(150) end)()"),
            "deep");
  // Cleared so that the count at the end covers the second overflow alone.
  log.Clear();
  ASSERT_EQ(Run("r(1)"), "");
  EXPECT_EQ(Eval("depth"), std::to_string(limit + 1));
  // Two hundred levels unwind but there is one report: only the innermost call fails, and those
  // around it return normally.
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace bridge_test
