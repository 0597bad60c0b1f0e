// Reading plot scripts and the event-type table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "plot/PlotScript.h"
#include "tests/plot/plot_types.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using plot_test::LoadText;

// A script with the prefix and the given lines, joined by `eol`.
std::string Script(const std::vector<std::string>& lines, const std::string& eol = "\n",
                   const std::string& prefix = "1\x01\x02") {
  // Each line, the last included, gets `eol`, so a case that wants an unterminated last line must
  // cut it off afterwards. The default prefix is three bytes: the digit '1', then 0x01 and 0x02.
  std::string s = prefix;
  for (const auto& l : lines) s += l + eol;
  return s;
}

// Header lines run up to "event count"; then each event gives its type, time and value count,
// followed by that many values. The values must stand in the order of the type's table row,
// because loading goes by position and not by the key on the line.
const std::vector<std::string> kMoveScript = {
    "id:12",         "name:walk",  "event count:1", "type:CharacterMove", "time:1.5", "param count:7",
    "char_id:3",     "pos_x:1",    "pos_y:0",       "pos_z:-2.25",        "time:2",   "auto_rot:True",
    "action_name:Run"};

TEST(PlotScriptLoad, PrefixByteOrderMarkAndLineEnds) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // All cases carry the same script, so one set of expectations serves them all. With the prefix
  // "1::" a reader that took bytes 1-2 as text would find an empty key before "id:12", and the id
  // would stay at 0. The last case cuts one character, which is enough only because the line end
  // there is a single "\n".
  const Case cases[] = {
      {"LF", Script(kMoveScript, "\n")},
      {"CR", Script(kMoveScript, "\r")},
      {"CR LF", Script(kMoveScript, "\r\n")},
      {"bytes 1-2 are not read", Script(kMoveScript, "\n", "1::")},
      {"byte-order mark after the prefix", Script(kMoveScript, "\n", "1ab\xEF\xBB\xBF")},
      {"no end on the last line", Script(kMoveScript, "\n").substr(0, Script(kMoveScript, "\n").size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<PlotScript> s = LoadText(c.bytes);
    EXPECT_EQ(s->GetId(), 12);
    EXPECT_EQ(s->GetFileId(), 12);
    EXPECT_EQ(s->GetName(), "walk");
    // The script announces one event but two come back, since loading appends an End when none is
    // listed. This is an ASSERT because the lines below index both.
    ASSERT_EQ(s->GetEvents().size(), 2u);
    const PlotEvent& e = *s->GetEvents()[0];
    EXPECT_EQ(e.GetEventType(), PlotEventType::CharacterMove);
    EXPECT_FLOAT_EQ(e.GetTime(), 1.5f);
    EXPECT_EQ(e.GetParam<int32_t>("char_id"), 3);
    EXPECT_FLOAT_EQ(e.GetParam<float>("pos_z"), -2.25f);
    EXPECT_TRUE(e.GetParam<bool>("auto_rot"));
    EXPECT_EQ(e.GetParam<std::string>("action_name"), "Run");
    EXPECT_EQ(s->GetEvents()[1]->GetEventType(), PlotEventType::End);
    // The appended End takes the next free index, so wait lists can name it like a listed event.
    EXPECT_EQ(s->GetEvents()[1]->index(), 1);
  }
}

// The reader scans eight and sixteen bytes at a time: line ends and colons at every place in
// a block, in the last partial block and across blocks, beside a byte-by-byte reading.
TEST(TextLineReaderLines, AgreeWithAByteByByteSplit) {
  // The rule spelled out one byte at a time: "\n", "\r" and "\r\n" each end one line, while "\n\r"
  // ends two. So "a\r\nb\n\rc" gives "a", "b", "" and "c". An end at the very end of the text
  // opens no further line: "abc\n" gives just "abc", and an empty text gives no lines.
  auto reference = [](std::string_view t) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < t.size()) {
      size_t e = i;
      while (e < t.size() && t[e] != '\n' && t[e] != '\r') ++e;
      lines.emplace_back(t.substr(i, e - i));
      // Stepping over the "\n" makes CR LF a single end. Without it "abcdefg\r\n" would yield a
      // second, empty line.
      if (e < t.size() && t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n') ++e;
      i = e + 1;
    }
    return lines;
  };
  // The piece "\xff\x80:" puts bytes with the high bit set right before a colon, where arithmetic
  // on whole words can go wrong. Pieces also combine: "\r" followed by "\n" becomes one end, and
  // the empty piece shifts nothing.
  const char* pieces[] = {"\n", "\r", "\r\n", "\n\r", "a", "key:value", "\xff\x80:", ":", "0123456789abcdef", ""};
  // Fixed texts for the block edges. In "abcdefgh\r" the end is the first byte after eight, and in
  // "abcdefg\r\n" the "\r" is byte 7 and the "\n" byte 8, so the pair straddles the edge.
  std::vector<std::string> texts = {"", "\n", "\r", "\r\n", "abc", "abcdefgh", "abcdefgh\r", "abcdefg\r\n"};
  uint32_t seed = 1;
  for (int i = 0; i < 400; ++i) {
    std::string t;
    for (int k = 0; k < 1 + i % 12; ++k) {
      // A linear congruential step from a fixed seed, so every run tests the same texts and a
      // failure can be repeated. The unsigned product wraps by definition. The pick below uses the
      // bits from 16 up, because the low bits of such a generator repeat after a short period.
      seed = seed * 1103515245u + 12345u;
      t += pieces[(seed >> 16) % std::size(pieces)];
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    SCOPED_TRACE(testing::PrintToString(t));
    TextLineReader reader(t);
    std::vector<std::string> got;
    // The loop tests whether there is a line, not whether it has text, so an empty line does not
    // stop it.
    while (auto line = reader.ReadLine()) {
      got.emplace_back(*line);
      const size_t colon = line->find(':');
      // Without a colon, Find answers the length of the line and not npos: "abcdefgh" gives 8.
      EXPECT_EQ(TextLineReader::Find(*line, ':'), colon == std::string_view::npos ? line->size() : colon);
    }
    EXPECT_EQ(got, reference(t));
    TextLineReader split(t);
    std::vector<std::string> splitLines;
    std::string_view line;
    size_t colon;
    // A second reader over the same text, since the first is used up. ReadSplit hands out the line
    // and its colon in one step and must agree with ReadLine and Find used separately.
    while (split.ReadSplit(line, colon)) {
      splitLines.emplace_back(line);
      // npos is the largest size_t, so std::min turns "no colon" into the line's length.
      EXPECT_EQ(colon, std::min(line.find(':'), line.size()));
    }
    EXPECT_EQ(splitLines, got);
  }
}

TEST(PlotScriptLoad, DefaultsAndHeaderKeys) {
  Ref<PlotScript> d = LoadText(Script({"event count:0"}));
  EXPECT_FALSE(d->hide_actors);
  EXPECT_FALSE(d->not_skip);
  EXPECT_EQ(d->GetId(), 0);
  // Without an id line the two getters differ, 0 here against -1 for the file; with one they
  // agree, as the 4 and 4 further down show.
  EXPECT_EQ(d->GetFileId(), -1);
  EXPECT_EQ(d->GetName(), "Name");
  EXPECT_EQ(d->GetSceneId(), -1);
  EXPECT_TRUE(d->SkipFadeIn());
  EXPECT_EQ(d->GetStartEffect(), 0);
  // Only the End is there.
  ASSERT_EQ(d->GetEvents().size(), 1u);
  EXPECT_EQ(d->GetEvents()[0]->GetEventType(), PlotEventType::End);
  // With no events before it, the appended End falls at time 0, so an empty script is over as soon
  // as its timeline starts.
  EXPECT_FLOAT_EQ(d->GetEvents()[0]->GetTime(), 0);
  EXPECT_EQ(d->GetEvents()[0]->index(), 0);
  EXPECT_TRUE(d->GetEvents()[0]->GetParams().empty());

  // Booleans are read without regard to case or surrounding blanks, so " TRUE " is true, and the
  // integer " -7 " is trimmed as well. An unknown key such as "unknown:zzz" must not make the load
  // fail.
  Ref<PlotScript> s = LoadText(Script({"hide actors: TRUE ", "not skip:false", "scene id: -7 ", "is screenblack:True",
                                       "starteffect:2", "is bShowUI:true", "skip fadein:False",
                                       "is_recoverCameraOnce:True", "Name:other", "name :other", "name:  a:b:c",
                                       "unknown:zzz", "id:1", "id:4", "event count:0"}));
  EXPECT_TRUE(s->hide_actors);
  EXPECT_FALSE(s->not_skip);
  EXPECT_EQ(s->GetSceneId(), -7);
  EXPECT_TRUE(s->screen_black);
  EXPECT_EQ(s->GetStartEffect(), 2);
  EXPECT_TRUE(s->IsShowUI());
  EXPECT_FALSE(s->SkipFadeIn());
  EXPECT_TRUE(s->IsRecoverCameraOnce());
  // Keys that differ in case or by a blank are ignored; the value is not trimmed and keeps
  // every colon after the first; the last of a repeated key wins.
  EXPECT_EQ(s->GetName(), "  a:b:c");
  EXPECT_EQ(s->GetId(), 4);
  EXPECT_EQ(s->GetFileId(), 4);
}

TEST(PlotScriptLoad, ExplicitEndAndNumberedTypes) {
  Ref<PlotScript> s = LoadText(Script({"event count:3", "type:CharacterDelete", "time:5", "param count:1", "char_id:1",
                                       "type:35", "time:1", "param count:0", "type:99", "time:-1",
                                       "param count:0"}));
  // Type number 35 is End. Because the script lists one itself, none is appended, and the three
  // listed events stay three even though the End is not the last of them.
  ASSERT_EQ(s->GetEvents().size(), 3u);
  EXPECT_EQ(s->GetEvents()[1]->GetEventType(), PlotEventType::End);
  EXPECT_EQ(s->GetEvents()[2]->index(), 2);
  // A number without a name is kept as it is, which lets a script carry types that the enum does
  // not list.
  EXPECT_EQ(static_cast<int>(s->GetEvents()[2]->GetEventType()), 99);
  EXPECT_FLOAT_EQ(s->GetEvents()[2]->GetTime(), -1);
  // A k below the row's count leaves the rest absent.
  Ref<PlotScript> k = LoadText(Script({"event count:1", "type:CharacterMove", "time:0", "param count:1", "x:9"}));
  EXPECT_EQ(k->GetEvents()[0]->GetParams().size(), 1u);
  // The line says "x:9", yet the value lands in char_id: the names come from the table row, and
  // the key in the script is ignored.
  EXPECT_EQ(k->GetEvents()[0]->GetParam<int32_t>("char_id"), 9);
  EXPECT_EQ(k->GetEvents()[0]->GetParam("pos_x"), nullptr);
}

TEST(PlotScriptLoad, ValuesThatDoNotConvert) {
  // All thirteen lines share the key "v", so position alone decides: "abc" goes to char_id, the
  // empty text to name, "1,5" to pos_x, "nan" to pos_y and "maybe" to init_hide. None of them
  // stops the load; they fail when they are read.
  Ref<PlotScript> s = LoadText(Script({"event count:1", "type:CharacterLoad", "time:0", "param count:13", "v:abc",
                                       "v:1", "v:0", "v:0", "v:", "v:1,5", "v:nan", "v:2", "v:0", "v:0", "v:0",
                                       "v:1", "v:maybe"}));
  const PlotEvent& e = *s->GetEvents()[0];
  // Letters for an "I" value load; the value is missing.
  ASSERT_NE(e.GetParam("char_id"), nullptr);
  EXPECT_FALSE(e.GetParam("char_id")->HasValue());
  // A parameter that is present without a value throws, while an absent key further down reads as
  // 0. Code that calls GetParam therefore has to expect an exception on bad script data.
  EXPECT_THROW(e.GetParam<int32_t>("char_id"), Exception);
  EXPECT_EQ(e.GetParam<std::optional<std::string>>("char_id"), std::nullopt);
  // An empty text is a value for a string, so it comes back as "" and not as nullopt.
  EXPECT_EQ(e.GetParam<std::optional<std::string>>("name"), std::string());
  EXPECT_THROW(e.GetParam<float>("pos_x"), Exception);  // a comma is no decimal point
  EXPECT_THROW(e.GetParam<float>("pos_y"), Exception);
  EXPECT_THROW(e.GetParam<bool>("init_hide"), Exception);
  // A value of another type than the one read.
  EXPECT_THROW(e.GetParam<float>("model_id"), Exception);
  EXPECT_THROW(e.GetParam<std::string>("model_id"), Exception);
  // Missing keys read as the defaults.
  EXPECT_EQ(e.GetParam<int32_t>("absent"), 0);
  EXPECT_EQ(e.GetParam<float>("absent"), 0);
  EXPECT_FALSE(e.GetParam<bool>("absent"));
  EXPECT_EQ(e.GetParam<std::optional<std::string>>("absent"), std::nullopt);
  // GetObject hands out the variant itself and has no type from which to take a default, so an
  // absent key throws here, unlike with GetParam.
  EXPECT_THROW(e.GetObject("absent"), Exception);
  EXPECT_EQ(std::get<int32_t>(e.GetObject("model_id")), 1);
}

TEST(PlotScriptLoad, Failures) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Apart from the fault in its name each script is kept short, so the load has little else to
  // trip over. In the byte-order mark case the mark replaces the whole prefix; after a prefix it
  // is accepted, as the first test shows.
  const Case cases[] = {
      {"empty file", ""},
      {"first byte other than '1' (nothing would play and nothing would end)", Script({"event count:0"}, "\n", "0ab")},
      {"byte-order mark as the first bytes", Script({"event count:0"}, "\n", "\xEF\xBB\xBF")},
      {"line without ':'", Script({"id:1", "just words", "event count:0"})},
      {"blank line in the header", Script({"id:1", "", "event count:0"})},
      {"end of file inside the header", Script({"id:1", "name:x"})},
      {"end of file inside an event", Script({"event count:1", "type:End", "time:0"})},
      {"end of file inside the values", Script({"event count:1", "type:CharacterDelete", "time:0", "param count:1"})},
      {"unknown type name", Script({"event count:1", "type:Foo", "time:0", "param count:0"})},
      {"type name in the wrong case", Script({"event count:1", "type:end", "time:0", "param count:0"})},
      {"k above the row's count", Script({"event count:1", "type:CharacterDelete", "time:0", "param count:2",
                                          "a:1", "b:2"})},
      {"k of a billion (nothing is reserved before the check)",
       Script({"event count:1", "type:CharacterDelete", "time:0", "param count:1555555555", "a:1"})},
      {"k of 1 for a type without a row", Script({"event count:1", "type:99", "time:0", "param count:1", "a:1"})},
      {"header int that does not convert", Script({"id:abc", "event count:0"})},
      {"header bool that does not convert", Script({"hide actors:yes", "event count:0"})},
      {"event count that does not convert", Script({"event count:many"})},
      {"time that does not convert", Script({"event count:1", "type:End", "time:soon", "param count:0"})},
      {"End beyond one day", Script({"event count:1", "type:End", "time:1e30", "param count:0"})},
      {"only event a second beyond one day", Script({"event count:1", "type:CharacterDelete", "time:86401",
                                                     "param count:1", "char_id:1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The type matters as well as the throw: an allocation failure from the count of 1555555555
    // would be a different exception and fail the case. For times the bound is inclusive: 86400
    // seconds load and 86401 do not, even when the late event is not an End.
    EXPECT_THROW(LoadText(c.bytes), Exception);
  }
  // One day itself still loads.
  EXPECT_EQ(LoadText(Script({"event count:1", "type:End", "time:86400", "param count:0"}))->GetEvents().size(), 1u);
}

TEST(PlotScriptEvents, WaitListsAndWaitState) {
  Ref<PlotScript> s = LoadText(Script({"event count:3", "type:CharacterMoveReal", "time:0", "param count:5", "a:1",
                                       "a:0", "a:0", "a:True", "w:3 -1 x  5", "type:CharacterDelete", "time:0",
                                       "param count:1", "a:1", "type:CharacterMoveReal", "time:0", "param count:5",
                                       "a:1", "a:0", "a:0", "a:False", "w:1 7"}));
  // From "3 -1 x  5" the negative number and the letter are dropped at load, and the double blank
  // adds no entry. The 5 stays in the list although the script has only events 0 to 3; it is
  // passed over when the waits are checked.
  EXPECT_EQ(s->GetEvents()[0]->GetWaitEvents(), (std::vector<int32_t>{3, 5}));
  EXPECT_TRUE(s->GetEvents()[1]->GetWaitEvents().empty());
  // Index 3 is the appended End; 5 lies out of range and is ignored.
  EXPECT_FALSE(s->IsWaitEventsComplete(0));
  s->GetEvents()[3]->Complete();
  EXPECT_TRUE(s->IsWaitEventsComplete(0));
  // Event 2 waits for event 1; 7 is out of range and ignored.
  EXPECT_FALSE(s->IsWaitEventsComplete(2));
  s->GetEvents()[1]->Complete();
  EXPECT_TRUE(s->IsWaitEventsComplete(2));
  // Indices that name no event, below zero or past the end, count as having nothing to wait for,
  // so callers need no range check.
  EXPECT_TRUE(s->IsWaitEventsComplete(-1));
  EXPECT_TRUE(s->IsWaitEventsComplete(40));
}

TEST(PlotScriptEvents, SortOrdersByTimeThenIndex) {
  Ref<PlotScript> s = LoadText(Script({"event count:3", "type:End", "time:2", "param count:0", "type:ScreenFade",
                                       "time:1", "param count:0", "type:ScreenFadeIn", "time:1", "param count:0"}));
  s->SortEvents();
  std::vector<int32_t> order;
  for (auto& e : s->GetEvents()) order.push_back(e->index());
  // The times are 2, 1 and 1 for indices 0, 1 and 2, so the two at 1 come first and their index
  // breaks the tie. index() keeps the place from loading, which means that after a sort it no
  // longer equals the position in the list.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));
}

TEST(PlotScriptEvents, ParamValuesAndSetParam) {
  using T = PlotEvent::Param::Type;
  struct Case {
    T type;
    const char* text;
    PlotEvent::Param::Value want;
  };
  // Numbers and booleans are trimmed and must use up the whole text, so "1.5" is no Int;
  // 99999999999 is above the int32 maximum of 2147483647. A String keeps its blanks, and a None
  // never takes a value. Failure shows as std::monostate.
  const Case cases[] = {
      {T::Int, " -12 ", int32_t{-12}}, {T::Int, "+4", int32_t{4}},     {T::Int, "1.5", std::monostate{}},
      {T::Int, "99999999999", std::monostate{}}, {T::Float, "2.5", 2.5f}, {T::Float, " -0.25 ", -0.25f},
      {T::Float, "abc", std::monostate{}}, {T::Bool, "tRuE", true},     {T::Bool, " false ", false},
      {T::Bool, "1", std::monostate{}},    {T::String, " x ", std::string(" x ")}, {T::None, "1", std::monostate{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlotEvent::Param p;
    // The type has to be set before SetValue, which picks the conversion by it.
    p.type = c.type;
    p.SetValue(c.text);
    // Variants are equal only if they hold the same alternative, so this checks the stored type
    // along with the value.
    EXPECT_EQ(p.value, c.want);
  }
  PlotEvent e;
  e.SetParam("k", "first", int32_t{1});
  e.SetParam("k", "second", std::string("x"));
  // The first SetParam for a key wins: the later call changes neither description, value nor type,
  // and raises no error.
  EXPECT_EQ(e.GetParam("k")->desc, "first");
  EXPECT_EQ(e.GetParam<int32_t>("k"), 1);
  EXPECT_EQ(e.GetParam("k")->type, T::Int);
}

// A loaded event keeps its parameters beside itself; parameters set later move them out,
// and copies own theirs.
TEST(PlotEventParams, OutgrowTheLoadedRoomAndCopy) {
  Ref<PlotScript> s = LoadText(Script(kMoveScript));
  Ref<PlotEvent> e = s->GetEvents()[0];
  ASSERT_EQ(e->GetParams().size(), 7u);
  // Seven loaded parameters and nine new ones make 16. Going past the loaded room forces the move,
  // and the checks below make sure that it loses nothing and keeps the order of insertion.
  for (int i = 0; i < 9; ++i) e->SetParam("extra" + std::to_string(i), "d", int32_t{i});
  ASSERT_EQ(e->GetParams().size(), 16u);
  std::vector<std::string> keys;
  for (const auto& [key, p] : e->GetParams()) keys.push_back(key);
  EXPECT_EQ(keys.front(), "char_id");
  EXPECT_EQ(keys[6], "action_name");
  EXPECT_EQ(keys.back(), "extra8");
  EXPECT_EQ(e->GetParam<std::string>("action_name"), "Run");
  EXPECT_FLOAT_EQ(e->GetParam<float>("pos_z"), -2.25f);
  EXPECT_EQ(e->GetParam<int32_t>("extra8"), 8);
  // The copy is taken before both references are dropped. After the two resets nothing here holds
  // the original event, so the reads below succeed only if the copy has its own parameters.
  PlotEvent copy(*e);
  s.Reset();
  e.Reset();
  EXPECT_EQ(copy.GetParams().size(), 16u);
  EXPECT_EQ(copy.GetParam<std::string>("action_name"), "Run");
  EXPECT_EQ(copy.GetParam<int32_t>("extra3"), 3);
  PlotEvent assigned;
  assigned.SetParam("gone", "", true);
  assigned = copy;
  // Assignment replaces the whole set and does not merge, so a key set earlier on the target is
  // gone.
  EXPECT_EQ(assigned.GetParam("gone"), nullptr);
  EXPECT_EQ(assigned.GetParam<int32_t>("char_id"), 3);
}

// Events of a long script share blocks; any of them outlives the script and the others.
TEST(PlotEventParams, EventsOutliveTheirScript) {
  std::vector<std::string> lines = {"id:1", "event count:600"};
  // Each event gets its own number as time and char_id, so a read that strays into another event's
  // memory shows up as a wrong value. The last time, 599, is far below the one-day limit.
  for (int i = 0; i < 600; ++i)
    lines.insert(lines.end(), {"type:CharacterMove", "time:" + std::to_string(i), "param count:7",
                               "char_id:" + std::to_string(i), "pos_x:1", "pos_y:0", "pos_z:-2.25", "time:2",
                               "auto_rot:True", "action_name:Run"});
  Ref<PlotScript> s = LoadText(Script(lines));
  ASSERT_EQ(s->GetEvents().size(), 601u);
  // The first, a middle and the last event are kept, so that their storage lies far apart when the
  // script and the other events go.
  std::vector<Ref<PlotEvent>> kept = {s->GetEvents()[0], s->GetEvents()[299], s->GetEvents()[599]};
  s.Reset();
  for (const Ref<PlotEvent>& e : kept) {
    EXPECT_EQ(e->GetParam<int32_t>("char_id"), e->index());
    EXPECT_EQ(e->GetParam<std::string>("action_name"), "Run");
  }
  // Dropping the middle one must leave the other two usable; back() is now event 599.
  kept.erase(kept.begin() + 1);
  EXPECT_FLOAT_EQ(kept.back()->GetParam<float>("pos_z"), -2.25f);
}

TEST(PlotScriptWrite, AuthoringFormByteForByte) {
  PlotScript s;
  s.SetId(7);
  s.SetName("N");
  s.SetSceneId(3);
  s.hide_actors = true;
  Ref<PlotEvent> e = MakeRef<PlotEvent>();
  e->SetType(PlotEventType::CharacterShowHide);
  e->SetTime(1.5f);
  e->SetParam("char_id", "who", int32_t{4});
  e->SetParam("show", "", true);
  // Pushing into the list directly bypasses loading, so no End is added and the count written
  // below is 1.
  s.GetEvents().push_back(e);
  std::string out;
  s.WriteText(out);
  // The expected text pins the order of the header keys, CR LF after every line, and the type name
  // that follows from the value held. An empty description still writes its "desc:" line.
  EXPECT_EQ(out,
            "id:7\r\nname:N\r\nscene id:3\r\nhide actors:True\r\nnot skip:False\r\nevent count:1\r\n"
            "event:\r\ntype:CharacterShowHide\r\ntime:1.5\r\nparam count:2\r\n"
            "param:\r\nkey:char_id\r\ndesc:who\r\nvalue:4\r\ntype:Ovyra.Int32\r\n"
            "param:\r\nkey:show\r\ndesc:\r\nvalue:True\r\ntype:Ovyra.Boolean\r\n");
  // The authoring form has no prefix: Load refuses it.
  EXPECT_THROW(LoadText(out), Exception);
}

TEST(PlotEventTable, RowsSplitAndRepeatedIds) {
  PlotDataProvider p;
  // Splitting keeps empty places: "a;;c" gives three names, "a;" gives two, and an empty cell
  // gives one empty name instead of none. That keeps names and types paired by position. The extra
  // column "other" does no harm.
  ASSERT_TRUE(plot_test::LoadTypesFrom(
      p, "nId:i32,sParamNames,sParamTypes,other\n1,a;;c,I;;s,x\n2,a;,F;,y\n3,,,z\n"));
  const PlotEventDef* d1 = p.GetPlotEventDef(1);
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->sParam, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(d1->sParamType, (std::vector<std::string>{"I", "", "s"}));
  EXPECT_EQ(p.GetPlotEventDef(2)->sParam, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(p.GetPlotEventDef(3)->sParam, (std::vector<std::string>{""}));
  EXPECT_EQ(p.GetPlotEventDef(4), nullptr);

  PlotDataProvider dup;
  // A repeated id is an error and does not replace the earlier row. It needs its own provider,
  // since the first one already holds an id 1.
  EXPECT_THROW(plot_test::LoadTypesFrom(dup, "nId:i32,sParamNames,sParamTypes\n1,a,I\n1,b,F\n"), Exception);
}

TEST(PlotEventTable, SampleRowsCoverEveryType) {
  const PlotDataProvider& p = plot_test::SampleTypes();
  for (int id = 0; id <= 36; ++id) {
    SCOPED_TRACE(id);
    const PlotEventDef* d = p.GetPlotEventDef(id);
    ASSERT_NE(d, nullptr);
    // Names and type letters belong together by position, so a row with lists of different length
    // would leave some value without a name or a type.
    EXPECT_EQ(d->sParam.size(), d->sParamType.size());
  }
  EXPECT_EQ(p.GetPlotEventDef(6)->sParam.back(), "wait_event");
  EXPECT_EQ(p.GetPlotEventDef(9)->sParam.back(), "wait_event");
  // The same shape as the values in kMoveScript: one integer, four floats, a boolean and a string.
  EXPECT_EQ(p.GetPlotEventDef(5)->sParamTypes, "I;F;F;F;F;b;s");
}

TEST(PlotEventTypeNames, NamesAndNumbers) {
  EXPECT_STREQ(PlotEventTypeName(PlotEventType::MultiCharacterShowHide), "MultiCharacterShowHide");
  EXPECT_STREQ(PlotEventTypeName(PlotEventType::None), "None");
  // A value without a name is written as its number, a form that type lines accept as well.
  EXPECT_EQ(PlotEventTypeText(static_cast<PlotEventType>(40)), "40");
  EXPECT_EQ(ParsePlotEventType("AudioPlay"), PlotEventType::AudioPlay);
  // Numbers may have blanks around them; names must match exactly, as the next line shows.
  EXPECT_EQ(ParsePlotEventType(" 13 "), PlotEventType::AudioPlay);
  EXPECT_EQ(ParsePlotEventType("audioplay"), std::nullopt);
  EXPECT_EQ(ParsePlotEventType("+-1"), std::nullopt);
}

}  // namespace

namespace {

TEST(PlotSampleScripts, LoadOrFailAsNamed) {
  struct Case {
    const char* file;
    int events;  // -1: the load fails
  };
  const Case cases[] = {{"plot_900.txt", 1}, {"plot_901.txt", 37}, {"plot_902.txt", 6},
                        {"plot_903.txt", -1}, {"plot_904.txt", 2},  {"plot_905.txt", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = plot_test::SampleText(std::string("configs/plot/") + c.file);
    // Without this check a missing sample would read as an empty text, which fails to load, and
    // the cases marked -1 would pass for the wrong reason.
    ASSERT_FALSE(text.empty());
    if (c.events < 0) {
      EXPECT_THROW(LoadText(text), Exception);
      continue;
    }
    Ref<PlotScript> s = LoadText(text);
    EXPECT_EQ(static_cast<int>(s->GetEvents().size()), c.events);
  }
  // The every-type script has one event of each type, in order.
  Ref<PlotScript> every = LoadText(plot_test::SampleText("configs/plot/plot_901.txt"));
  // The 37 numbers from 0 to 36 are each looked for. Together with the count of 37 events checked
  // above, this leaves room for just one event of each type.
  for (int t = 0; t <= 36; ++t) {
    bool found = false;
    for (auto& e : every->GetEvents()) found = found || static_cast<int>(e->GetEventType()) == t;
    EXPECT_TRUE(found) << t;
  }
}

}  // namespace
