// The rich-text markup tokenizer: masks, arguments and preload paths per case, longest
// prefix with nothing checked after the tag name, tags of 100 characters and more, and the
// guards on paths that other players' chat lines name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "ui/richtext/QenRichText.h"
#include "ui/richtext/QenRichTextParser.h"

namespace rich_text_parser_test {

using namespace OvyraExtend;
using P = QenRichTextParser;

struct Parsed {
  std::string text;
  std::map<int, int> mask;  // the entries that are not 0
  P::Params params;
  P::PreLoad preload;
  std::vector<int> lengths;
};

Parsed ParseIt(const std::string& in, bool rich = true) {
  P parser;
  parser.Init();
  P::Mask mask{99};
  P::Params params{{77, "stale"}};
  P::PreLoad preload{{"stale", 1}};
  Parsed out;
  out.text = OvyraEngine::EncodeUtf8(parser.Parse(in, mask, params, preload, rich));
  EXPECT_EQ(mask.size(), OvyraEngine::DecodeUtf8(out.text).size()) << in;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) out.mask[static_cast<int>(i)] = mask[i];
  out.params = params;
  out.preload = preload;
  out.lengths = parser.tagLengths();
  return out;
}

TEST(RichTextParser, CasesGiveTheirMasksArgumentsAndPreloads) {
  struct Case {
    std::string in;
    std::string text;
    std::map<int, int> mask;
    P::Params params;
    P::PreLoad preload;
  };
  const std::string png = "Assets/QenRichText/Atlas/i";
  const Case cases[] = {
      {"Hello", "Hello\n", {}, {}, {}},
      {"a<r>b", "a\nb\n", {}, {}, {}},
      {"<b>x</b>", "<b>x</b>\n", {{0, 20703}, {4, 20804}}, {{0, ""}, {4, ""}}, {}},
      {"<color=FF0000FF>red</color>", "<color=FF0000FF>red</color>\n", {{0, 20016}, {19, 20408}},
       {{0, "FF0000FF"}, {19, ""}}, {}},
      {"<color=#FF0000>", "<color=#FF0000>\n", {{0, 21515}}, {{0, "FF0000"}}, {}},
      {"<emote=12>", "<emote=12>\n", {{0, 10010}}, {{0, "12"}}, {{png + "12.png", 10000}}},
      {"<emote=512>", "<emote=512>\n", {{0, 10011}}, {{0, "512"}},
       {{"Assets/QenRichText/Prefabs/i512.prefab", 10100}}},
      {"<emote=0><emote=1500>", "<emote=0><emote=1500>\n", {{0, 10009}, {9, 10012}}, {{0, "0"}, {9, "1500"}},
       {{png + "0.png", 10000}, {png + "1500.png", 10000}}},
      {"<emote=07>", "<emote=07>\n", {{0, 10010}}, {{0, "07"}}, {{png + "7.png", 10000}}},  // the number's own digits
      {"<emote=x>", "<emote=x>\n", {{0, 10009}}, {{0, "x"}}, {}},
      {"<emote=5>a<emote=5>", "<emote=5>a<emote=5>\n", {{0, 10009}, {10, 10009}}, {{0, "5"}, {10, "5"}},
       {{png + "5.png", 10000}}},
      {"<res=ui,icon,32,32>", "<res=ui,icon,32,32>\n", {{0, 10219}}, {{0, "ui,icon,32,32"}},
       {{"ui,icon,32,32", 10200}}},
      {"a < b", "a < b\n", {}, {}, {}},
      {"<xyz>", "<xyz>\n", {}, {}, {}},
      {"<b never closed", "<b never closed\n", {}, {}, {}},
      {"<b text <i>x", "<b text <i>x\n", {{0, 20711}}, {{0, " text <i"}}, {}},
      {"<bold>", "<bold>\n", {{0, 20706}}, {{0, "old"}}, {}},
      {"<urlx>", "<urlx>\n", {{0, 20206}}, {{0, "rlx"}}, {}},
      {"<u>a</u><url=i1>s</url>", "<u>a</u><url=i1>s</url>\n",
       {{0, 20203}, {4, 20604}, {8, 20108}, {17, 20306}}, {{0, ""}, {4, ""}, {8, "i1"}, {17, ""}}, {}},
      {"<size=40>A</size><d>x</d><i>y</i>", "<size=40>A</size><d>x</d><i>y</i>\n",
       {{0, 21109}, {10, 21207}, {17, 21303}, {21, 21404}, {25, 20903}, {29, 21004}},
       {{0, "40"}, {10, ""}, {17, ""}, {21, ""}, {25, ""}, {29, ""}}, {}},
      // Indices count characters, not bytes.
      {"红<b>", "红<b>\n", {{1, 20703}}, {{1, ""}}, {}},
      // A tag name that is a prefix of a longer one at the end of the text.
      {"<color=", "<color=\n", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Parsed p = ParseIt(c.in);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.mask, c.mask);
    EXPECT_EQ(p.params, c.params);
    EXPECT_EQ(p.preload, c.preload);
  }
  // Without markup nothing is searched and "<r>" stays.
  Parsed off = ParseIt("a<r><b>x", false);
  EXPECT_EQ(off.text, "a<r><b>x\n");
  EXPECT_TRUE(off.mask.empty());
  EXPECT_TRUE(off.params.empty());
}

TEST(RichTextParser, LongTagsKeepTheirCodeAndLength) {
  const std::string arg(114, 'q');
  const std::string tag = "<url=" + arg + ">";  // 120 characters
  ASSERT_EQ(tag.size(), 120u);
  Parsed p = ParseIt(tag + "x</url>");
  EXPECT_EQ(P::CodeOf(p.mask[0]), P::RICHTEXT_LINK_BASE);
  EXPECT_EQ(p.lengths[0], 120);
  EXPECT_EQ(p.params[0], arg);
  EXPECT_EQ(p.mask[121], 20306);
  EXPECT_EQ(p.lengths[121], 6);
  // Below 100 the packed form still reads back.
  const std::string short_ = "<url=" + std::string(93, 'q') + ">";
  Parsed s = ParseIt(short_);
  EXPECT_EQ(s.mask[0], 20100 + 99);
  EXPECT_EQ(s.lengths[0], 99);
}

TEST(RichTextParser, PathsFromChatStayInsideTheEmoteAndImageForms) {
  // Image names that could leave the package's sprite index are not preloaded.
  for (const char* bad : {"ui,../../etc,1,1", "ui\\x,icon", "/abs,icon", "ui,/icon,3,3"}) {
    SCOPED_TRACE(bad);
    Parsed p = ParseIt(std::string("<res=") + bad + ">");
    EXPECT_TRUE(p.preload.empty());
    EXPECT_EQ(P::CodeOf(p.mask[0]), P::RICHTEXT_RES_PATH_BASE);  // still a tag: the layout shows it as text
  }
  Parsed nul = ParseIt(std::string("<res=ui,a\0b>", 12));
  EXPECT_TRUE(nul.preload.empty());

  // The formats take the digits by a literal replace; other placeholders stay as written.
  const std::string keepPng = QenRichText::emotePngPathFormat;
  QenRichText::emotePngPathFormat = "ui,{0}_{1}%s{:x},{0}";
  Parsed p = ParseIt("<emote=5><emote=+5><emote=5 ><emote=1234567890>");
  QenRichText::emotePngPathFormat = keepPng;
  EXPECT_EQ(p.preload, (P::PreLoad{{"ui,5_{1}%s{:x},5", 10000}}));
  EXPECT_EQ(P::EmotePath("{0}{0}", "12"), "1212");
  EXPECT_EQ(P::GetEmoteType(0), P::RICHTEXT_UNKNOWN);
  EXPECT_EQ(P::GetEmoteType(1), 10000);
  EXPECT_EQ(P::GetEmoteType(999), 10100);
  EXPECT_EQ(P::GetEmoteType(1000), P::RICHTEXT_UNKNOWN);
}

// What a script may set as an emote path format: the number once, as "{0}", and no other
// brace that a formatter could take for a placeholder.
TEST(RichTextParser, AnEmotePathFormatNamesTheNumberOnce) {
  struct Case {
    const char* format;
    bool taken;
  } cases[] = {
      {"Assets/QenRichText/Atlas/i{0}.png", true}, {"ui,i{0},", true}, {"{0}", true},
      {"plain", false},                          {"{0}{0}", false},  {"i{1}.png", false},
      {"i{0}{1}", false},                        {"i{0:x}", false},  {"%s{0}", true},
      {"{{0}}", false},                          {"i{0}}", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(QenRichText::IsEmotePathFormat(c.format), c.taken) << c.format;
}

TEST(RichTextParser, TrieAnswersTheLongestNameAndTheLogNamesTheText) {
  P parser;
  parser.Init();
  parser.Init();  // again is harmless
  const Node<int>& root = P::matchTestNode();
  struct Case {
    std::u32string text;
    int value;  // 0: no match
    int deep;
  };
  const Case cases[] = {{U"color=#1>", 21500, 8}, {U"color=1>", 20000, 7}, {U"urlx>", 20200, 2},
                        {U"url=a>", 20100, 5},    {U"/ux>", 20600, 3},     {U"x>", 0, 0},
                        {U"", 0, 0},              {U"/si>", 0, 0}};
  for (const Case& c : cases) {
    const Node<int>* n = root.Match(c.text, 0);
    if (!c.value) {
      EXPECT_EQ(n, nullptr) << OvyraEngine::EncodeUtf8(c.text);
      continue;
    }
    ASSERT_NE(n, nullptr) << OvyraEngine::EncodeUtf8(c.text);
    EXPECT_EQ(n->GetValue(), c.value);
    EXPECT_EQ(n->GetDeep(), c.deep);
    EXPECT_TRUE(n->IsEnd());
  }
  P::Mask m;
  P::Params a;
  P::PreLoad l;
  parser.Parse(std::string("hi"), m, a, l, true);
  EXPECT_EQ(parser.GetLog().rfind("===============QenRichTextParser：分析串: \nhi\n", 0), 0u);
  EXPECT_NE(parser.GetLog().find("\nParse text use time 用时："), std::string::npos);
  parser.Parse(std::string("hi"), m, a, l, false);
  EXPECT_EQ(parser.GetLog().rfind("===============QenRichTextParser：Parse text 分析串: \n", 0), 0u);
}

}  // namespace rich_text_parser_test
