#pragma once
// The rich-text markup: the tokenizer that finds tags in a text with a character trie and
// reports them as a per-character array of codes plus the tags' arguments and the assets
// the text names. It only marks tags; the layout applies them. Texts come from other
// players (chat), so any text parses without failing.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace OvyraExtend {

// A node of the tag trie.
template <class T>
class Node {
 public:
  Node() = default;
  // The child for c, made (one deeper) when missing.
  Node* AddChild(char32_t c) {
    if (!child) child = std::make_unique<std::map<char32_t, std::unique_ptr<Node>>>();
    auto& slot = (*child)[c];
    if (!slot) {
      slot = std::make_unique<Node>();
      slot->deep = deep + 1;
    }
    return slot.get();
  }
  // Walks or makes the path of text from startIndex on; its last node becomes an end node.
  Node* AddChild(std::u32string_view text, size_t startIndex) {
    Node* n = this;
    for (size_t i = startIndex; i < text.size(); ++i) n = n->AddChild(text[i]);
    n->endNode = true;
    return n;
  }
  // The end node of the longest tag name that text begins with at index, or null. Nothing
  // after the name is compared.
  const Node* Match(std::u32string_view text, size_t index) const {
    if (!child || child->empty()) return this;
    if (index >= text.size()) return nullptr;
    auto it = child->find(text[index]);
    if (it == child->end()) return nullptr;
    const Node* c = it->second.get();
    if (const Node* deeper = c->Match(text, index + 1)) return deeper;
    return c->endNode ? c : nullptr;
  }
  void SetValue(T v) { value = v; }
  T GetValue() const { return value; }
  void SetDeep(int d) { deep = d; }
  // One plus the length of the name that ends here ("<" and the name).
  int GetDeep() const { return deep; }
  bool IsEnd() const { return endNode; }

 private:
  T value{};
  std::unique_ptr<std::map<char32_t, std::unique_ptr<Node>>> child;
  int deep = 1;
  bool endNode = false;
};

class QenRichTextParser {
 public:
  static constexpr int RICHTEXT_MULL_BASE = 100;
  static constexpr int RICHTEXT_EMOTE_BASE = 10000;
  static constexpr int RICHTEXT_ANIM_EMOTE_BASE = 10100;
  static constexpr int RICHTEXT_RES_PATH_BASE = 10200;
  static constexpr int RICHTEXT_TERM_BASE = 10300;
  static constexpr int RICHTEXT_COLOR_BASE = 20000;
  static constexpr int RICHTEXT_LINK_BASE = 20100;
  static constexpr int RICHTEXT_UNDER_LINE_BASE = 20200;
  static constexpr int RICHTEXT_LINK_END = 20300;
  static constexpr int RICHTEXT_COLOR_END = 20400;
  static constexpr int RICHTEXT_ENTER = 20500;
  static constexpr int RICHTEXT_UNDER_LINE_END = 20600;
  static constexpr int RICHTEXT_BOLD_BASE = 20700;
  static constexpr int RICHTEXT_BOLD_END = 20800;
  static constexpr int RICHTEXT_ITALIC_BASE = 20900;
  static constexpr int RICHTEXT_ITALIC_END = 21000;
  static constexpr int RICHTEXT_SIZE_BASE = 21100;
  static constexpr int RICHTEXT_SIZE_END = 21200;
  static constexpr int RICHTEXT_DELETE_LINE_BASE = 21300;
  static constexpr int RICHTEXT_DELETE_LINE_END = 21400;
  static constexpr int RICHTEXT_COLOR_BASE2 = 21500;
  static constexpr int RICHTEXT_UNKNOWN = -9999;
  static constexpr int EMOTE_IDX_BEGIN = 1;
  static constexpr int EMOTE_IDX_END = 499;
  static constexpr int ANIM_EMOTE_IDX_BEGIN = 500;
  static constexpr int ANIM_EMOTE_IDX_END = 999;
  static constexpr int FIXED_LEN_COLOR_BLOCK = 16;
  static constexpr int FIXED_LEN_COLOR_BLOCK2 = 15;
  static constexpr int FIXED_LEN_COLOR_BLOCK3 = 17;
  static constexpr int FIXED_LEN_COLOR_MORPH_BLOCK = 24;
  static constexpr int FIXED_LEN_COLOR_MORPH_BLOCK2 = 25;

  static const std::array<std::u32string_view, 17> rgxs;
  static const std::array<int, 17> rgxType;
  // The root of the tag trie shared by all parsers.
  static Node<int>& matchTestNode();

  using Mask = std::vector<int>;
  using Params = std::map<int, std::string>;
  using PreLoad = std::map<std::string, int>;

  QenRichTextParser() = default;
  // Puts the tags into the shared trie; again is harmless.
  void Init();
  // Parses str (a newline is appended; "<r>" becomes a newline when markup is on) and hands
  // out the mask, the arguments by index of their "<" and the assets to preload.
  std::u32string Parse(std::u32string str, Mask& mask, Params& param, PreLoad& preLoadAsset, bool enableRichText);
  std::u32string Parse(std::string_view utf8, Mask& mask, Params& param, PreLoad& preLoadAsset, bool enableRichText);
  // The full length of the tag at each index of the last parse (0 where none starts). The
  // mask packs code and length into one number only while the length is below 100; a longer
  // tag keeps its code there with the length 0 and its length here.
  const std::vector<int>& tagLengths() const { return _tagLen; }
  void processMatchNode(const Node<int>* node, std::u32string_view str, int beginIndex, int endIndex);
  void parseSingle(int ibase, const std::string& arg, int index, int length);
  static int GetEmoteType(int idx);
  const std::string& GetLog() const { return _logStr; }

  // The code of a mask entry (0 for no tag).
  static int CodeOf(int m) { return (m / 100) * 100; }
  // The emote number of an argument: 1 to 9 decimal digits, nothing else.
  static bool ReadEmoteNumber(std::string_view arg, int& n);
  // The asset path of an emote: the format with every "{0}" replaced by the digits.
  static std::string EmotePath(std::string_view format, std::string_view digits);
  // Whether a "res=" argument may reach the asset loader: no "..", backslash or NUL, and no
  // field that starts with "/".
  static bool IsSafeResPath(std::string_view arg);

 private:
  void AddPreload(const std::string& path, int kind);

  Mask _mask;
  std::vector<int> _tagLen;
  Params _parms;
  PreLoad _preLoadAsset;
  std::string _logStr;
};

}  // namespace OvyraExtend
