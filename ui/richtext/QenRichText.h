#pragma once
// The rich-text widget: a UI graphic that lays out markup (colours and gradients, bold,
// italic and sized runs, underlines, strike-through lines, links, inline emotes and images)
// with the glyphs of one shared font and builds its own mesh from the laid-out lines. It
// preloads the assets a text names and places them as child objects, and turns pointer
// input into link clicks, plain clicks and long presses.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Math.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"
#include "framework/Callables.h"
#include "ui/richtext/QenRichTextParser.h"

namespace OvyraExtend {

struct QenDelegateUtil {
  using StringDelegate = std::function<void(const std::string& arg)>;
  using ClickDelegate = std::function<void()>;
  using LongPressDelegate = std::function<void()>;
  using AssetDelegate = std::function<OvyraEngine::Ref<OvyraEngine::EngineObject>(const std::string& assetPath,
                                                                                  const OvyraEngine::Type* assetType)>;
  using VoidDelegate = std::function<void(OvyraEngine::GameObject* go, OvyraEngine::PointerEventData* data)>;
};

// Marks the child objects a rich text makes for its inline assets.
class QenAssetIdentify final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(QenAssetIdentify)
 protected:
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

class QenRichText : public OvyraEngine::MaskableGraphic,
                    public OvyraEngine::IPointerClickHandler,
                    public OvyraEngine::IPointerDownHandler,
                    public OvyraEngine::IPointerUpHandler,
                    public OvyraEngine::IPointerExitHandler,
                    public OvyraEngine::IBeginDragHandler,
                    public OvyraEngine::IEndDragHandler {
  OVYRA_TYPE(QenRichText)
 public:
  using AssetDelegate = QenDelegateUtil::AssetDelegate;
  using Color32 = OvyraEngine::Color32;
  using Color = OvyraEngine::Color;

  enum class CharType : int { Normal = 0, UnderWire = 1, DeleteWire = 2 };
  enum class WireType : int { UnderWire = 0, DeleteWire = 1 };
  enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };
  enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
    MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
  };
  // Sizes a line may ask for with "size=": a chat line cannot make the atlas or a quad huge.
  static constexpr int kMinGlyphSize = 1;
  static constexpr int kMaxGlyphSize = 128;

  struct CharData {
    CharType cType = CharType::Normal;
    OvyraEngine::UIVertex vertices0, vertices1, vertices2, vertices3;  // TL, TR, BR, BL
  };
  struct WireData {
    WireType wireType = WireType::UnderWire;
    float beginX = 0, endX = 0;
    Color32 uColor{0, 0, 255, 255};
  };
  struct LinkData {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string arg;
    OvyraEngine::Rect rect() const { return OvyraEngine::Rect::MinMaxRect(xMin, yMin, xMax, yMax); }
  };
  struct AssetData {
    std::string assetPath;
    int aType = 0;
    OvyraEngine::Ref<OvyraEngine::EngineObject> obj;
    float x = 0, y = 0, width = 0, height = 0;
  };
  // A recycling pool per record type, filled by Init; 0 = no limit.
  template <class T>
  struct DataPool {
    static inline std::vector<std::unique_ptr<T>> pool;
    static inline int poolLimit = 0;
    static void Init(int count) {
      for (int i = 0; i < count; ++i) pool.push_back(std::make_unique<T>());
    }
    static std::unique_ptr<T> Get() {
      if (pool.empty()) return std::make_unique<T>();
      std::unique_ptr<T> r = std::move(pool.back());  // the records are alike: the cheap end
      pool.pop_back();
      return r;
    }
    static void Put(std::unique_ptr<T> r) {
      if (poolLimit > 0 && static_cast<int>(pool.size()) >= poolLimit) return;
      pool.push_back(std::move(r));
    }
    static void SetLimit(int limit) { poolLimit = limit; }
    static void Clear() { pool.clear(); }
  };
  struct LineData {
    float x = 0, y = 0, z = 0, width = 0, height = 0;
    float charMaxHeight = 0, charMinY = 0, charMaxY = 0;
    QenRichText* qenRichText = nullptr;
    std::vector<std::unique_ptr<CharData>> charDatas;
    std::vector<std::unique_ptr<AssetData>> assetDatas;
    std::vector<std::unique_ptr<LinkData>> linkDatas;
    void AddCharData(char32_t c, const OvyraEngine::CharacterInfo& info, float charBeginX, float charEndX,
                     Color32 topColor, Color32 bottomColor);
    bool AddWireData(const WireData& wire);
    void AddAssetData(std::unique_ptr<AssetData> asset, float emoteX);
    void AddLinkData(std::unique_ptr<LinkData> link, float endX);
    void OnFinish();
    void Release();
  };

  // Callables, so scripts can add to and remove from them; each call runs over the callable
  // as it was when the event began, whatever its functions set meanwhile.
  OvyraEngine::Ref<Callables::StringDelegate> onLinkClick;
  OvyraEngine::Ref<Callables::ClickDelegate> onClick;
  OvyraEngine::Ref<Callables::LongPressDelegate> onLongPress;

  static inline std::string emotePngPathFormat = "Assets/QenRichText/Atlas/i{0}.png";
  static inline std::string animEmotePrefabPathFormat = "Assets/QenRichText/Prefabs/i{0}.prefab";
  // True until start-up has run.
  static inline bool editorMode = true;
  // The class-wide loader: the last function's answer is the asset; a failing one answers
  // none.
  static inline OvyraEngine::Ref<Callables::AssetDelegate> assetDelegate;
  static inline bool initialized = false;
  // The scripts' access to the class-wide values, on the frame thread. A path format
  // names the emote number once: one "{0}" and no other brace, else it is refused.
  static const std::string& EmotePngPathFormat() { return emotePngPathFormat; }
  static void SetEmotePngPathFormat(const std::string& f);
  static const std::string& AnimEmotePrefabPathFormat() { return animEmotePrefabPathFormat; }
  static void SetAnimEmotePrefabPathFormat(const std::string& f);
  static bool EditorMode() { return editorMode; }
  static void SetEditorMode(bool v);
  static void SetAssetDelegate(const OvyraEngine::Ref<Callables::AssetDelegate>& d);
  // Whether a script's path format is one SetEmotePngPathFormat takes.
  static bool IsEmotePathFormat(std::string_view f);

  // Fills the record pools: 5 lines, 20 characters, 5 assets, 5 links.
  static void Init();

  // ---- properties: each setter lays the text out again
  OvyraEngine::Font* font() const { return m_Font.Get(); }
  void SetFont(OvyraEngine::Font* f);
  Color color() const { return m_TColor; }
  void SetColor(Color c);
  const std::string& text() const { return m_Text; }
  void SetText(const std::string& t);
  int fontSize() const { return m_FontSize; }
  void SetFontSize(int v);
  float lineHeght() const { return m_LineHeght; }
  void SetLineHeght(float v);
  float lineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float v);
  float offCharX() const { return m_OffCharX; }
  void SetOffCharX(float v);
  int maxChars() const { return m_MaxChars; }
  void SetMaxChars(int v);
  bool isAutoAdaptiveWidthHeight() const { return m_IsAutoAdaptiveWidthHeight; }
  void SetIsAutoAdaptiveWidthHeight(bool v);
  bool isCustomWidthToNewLine() const { return m_IsCustomWidthToNewLine; }
  void SetIsCustomWidthToNewLine(bool v);
  float customWidthToNewLine() const { return m_CustomWidthToNewLine; }
  void SetCustomWidthToNewLine(float v);
  bool isNeedOutLine() const { return m_IsNeedOutLine; }
  void SetIsNeedOutLine(bool v);
  Color32 outLineColor() const { return m_OutLineColor; }
  void SetOutLineColor(Color32 v);
  HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode v);
  VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode v);
  bool enableRichText() const { return m_EnableRichText; }
  void SetEnableRichText(bool v);
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor v);

  QenRichTextParser& txtParser();
  OvyraEngine::Texture2D* mainTexture() const override;
  float preferredWidth() const { return m_PreferredWidth; }
  float preferredHeight() const { return m_PreferredHeight; }
  float minWidth() const { return 0; }
  float minHeight() const { return 0; }
  float flexibleWidth() const { return -1; }
  float flexibleHeight() const { return -1; }
  int layoutPriority() const { return 0; }
  void CalculateLayoutInputHorizontal() {}
  void CalculateLayoutInputVertical() {}

  void ParseText();
  void UpdateLines();
  void PreLoadAsset();
  static OvyraEngine::Ref<OvyraEngine::EngineObject> LoadAsset(const std::string& assetPath,
                                                               const OvyraEngine::Type* assetType);
  void ClearAssetGo();
  void FontTextureRebuilt(OvyraEngine::Font* changedFont);

  void OnPointerDown(OvyraEngine::PointerEventData* eventData) override;
  void OnPointerUp(OvyraEngine::PointerEventData* eventData) override;
  void OnPointerExit(OvyraEngine::PointerEventData* eventData) override;
  void OnBeginDrag(OvyraEngine::PointerEventData* eventData) override;
  void OnEndDrag(OvyraEngine::PointerEventData* eventData) override;
  void OnPointerClick(OvyraEngine::PointerEventData* eventData) override;

  // ---- state, readable for callers and tests
  const std::vector<std::unique_ptr<LineData>>& lines() const { return m_Lines; }
  const std::u32string& parsedText() const { return m_ParsedText; }
  const QenRichTextParser::Mask& strMask() const { return m_StrMask; }
  const QenRichTextParser::Params& paramDict() const { return m_ParamDict; }
  const QenRichTextParser::PreLoad& preLoadAssetDic() const { return m_PreLoadAssetDic; }
  const std::map<std::string, AssetData>& assetDataDict() const { return m_AssetDataDict; }
  const std::vector<Color>& colors() const { return m_Colors; }
  std::string m_RefHeightGoName = "QenRichTextRefHeightGo";
  int layoutCount() const { return layouts_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPopulateMesh(OvyraEngine::VertexHelper& vh) override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
  void CopyTo(QenRichText& t) const;

 private:
  void Layout();
  float RectWidth() const;

  static inline OvyraEngine::Ref<OvyraEngine::Font> m_Font;
  // Puts the class-wide settings, font and record pools back as they start.
  static const bool kResetRegistered;
  std::string m_Text;
  int m_FontSize = 28;
  float m_LineHeght = 40;
  float m_LineSpacing = 0;
  float m_OffCharX = 8;
  int m_MaxChars = 1000;
  bool m_IsCustomWidthToNewLine = false;
  float m_CustomWidthToNewLine = 100;
  bool m_IsNeedOutLine = false;
  Color32 m_OutLineColor{0, 0, 0, 255};
  Color32 m_TColor{0, 0, 0, 255};
  bool m_IsAutoAdaptiveWidthHeight = false;
  HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  bool m_EnableRichText = true;
  std::unique_ptr<QenRichTextParser> m_TxtParser;
  std::vector<std::unique_ptr<LineData>> m_Lines;
  std::map<std::string, AssetData> m_AssetDataDict;
  float m_PreferredHeight = 0;
  float m_PreferredWidth = 0;
  QenRichTextParser::Mask m_StrMask;
  std::vector<int> m_TagLen;
  QenRichTextParser::Params m_ParamDict;
  QenRichTextParser::PreLoad m_PreLoadAssetDic;
  std::u32string m_ParsedText;
  bool m_IsFontTextureDirty = false;
  bool m_IsPopulateMeshDone = false;
  bool m_IsDrag = false;
  bool m_IsPointerDown = false;
  bool m_IsLongPress = false;
  float m_CurrentPressTime = 0;
  std::vector<Color> m_Colors;
  OvyraEngine::Event<OvyraEngine::Font*>::Id fontListener_{};
  bool subscribed_ = false;
  int layouts_ = 0;
};

// The rich text whose three notifications call script functions.
class LuaRichText final : public QenRichText {
  OVYRA_TYPE(LuaRichText)
 public:
  LuaRichText();
  OvyraEngine::Ref<Callables::StringDelegate> func;
  OvyraEngine::Ref<Callables::ClickDelegate> clickFunc;
  OvyraEngine::Ref<Callables::LongPressDelegate> longPressFunc;
  void SetLinkHandle(const OvyraEngine::Ref<Callables::StringDelegate>& f) { func = f; }
  void SetClickHandle(const OvyraEngine::Ref<Callables::ClickDelegate>& f) { clickFunc = f; }
  void SetLongPressHandle(const OvyraEngine::Ref<Callables::LongPressDelegate>& f) { longPressFunc = f; }
  void LinkDelegate(const std::string& arg);
  void ClickDelegate();
  void LongPressDelegate();

 protected:
  void DropReferences() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

}  // namespace OvyraExtend
