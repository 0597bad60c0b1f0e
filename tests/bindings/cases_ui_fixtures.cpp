// Scene objects and helpers the UI component case tables use: list views on scroll views,
// rich texts with the shared font and points on and beside their links, the small
// widgets on objects of their own, digit sprites, and functions that step frames and
// read what scripts cannot (ring entries, frame names, the focus diameter, 32-bit colours).
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/StartupServices.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Boxed.h"
#include "engine/core/List.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIControls.h"
#include "app/LuaHelper.h"
#include "fx/PresentationWidgets.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/CaseFixtures.h"
#include "tests/support/SourceTree.h"
#include "ui/NumText.h"
#include "ui/TextMeshEffects.h"
#include "ui/UIWidgets.h"
#include "ui/lists/ListBoxVHeight.h"
#include "ui/lists/LuaListBox.h"
#include "ui/richtext/QenRichText.h"

namespace cases_ui_fixtures {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;

void SetGlobal(lua_State* L, const char* name, Object* o) {
  KorvalithObject::pushValue(L, o);
  lua_setglobal(L, name);
}

template <class T>
T* Component(lua_State* L, int p) {
  auto* t = dynamic_cast<T*>(KorvalithObject::checkObj(L, p));
  if (!t) luaL_error(L, "expected a %s", TypeOf<T>()->Name().c_str());
  return t;
}

// A list view on the content of a 640 x 440 scroll view, initialised.
template <class V>
V* ListOnScrollView(const char* name) {
  Ref<GameObject> view = GameObject::Create(std::string(name) + "Scroll");
  static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(640, 440));
  Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
  Ref<GameObject> content = GameObject::Create(std::string(name) + "Content");
  auto* rect = static_cast<RectTransform*>(content->AddComponent<RectTransform>().Get());
  rect->SetPivot(Vector2(0, 1));
  content->transform()->SetParent(view->transform(), false);
  scroll->content = Ref<RectTransform>(rect);
  return content->AddComponent<V>().Get();
}

void UICamera() {
  if (!GameObject::Find("UICamera")) GameObject::Create("UICamera")->AddComponent<Camera>();
}

// Frames(n, dt): n frames of dt seconds.
int Frames(lua_State* L) {
  const int n = static_cast<int>(luaL_checkinteger(L, 1));
  const float dt = static_cast<float>(luaL_optnumber(L, 2, 0.02));
  for (int i = 0; i < n; ++i) Engine::Frame(dt);
  return 0;
}

// ---- lists: `list` (a LuaListBox), `vlist`, `ulist`, `plain` (a ListBox), `item` (a
// LuaListItem on an object of its own), `bare` (a LuaListBox without template)
OVYRA_CASE_FIXTURE("uiLists") {
  UICamera();
  SetGlobal(s.L, "list", ListOnScrollView<LuaListBox>("list"));
  SetGlobal(s.L, "vlist", ListOnScrollView<ListBoxVHeight>("vlist"));
  SetGlobal(s.L, "ulist", ListOnScrollView<ListBoxUnequalHeight>("ulist"));
  SetGlobal(s.L, "plain", ListOnScrollView<ListBox>("plain"));
  SetGlobal(s.L, "bare", ListOnScrollView<LuaListBox>("bare"));
  SetGlobal(s.L, "item", GameObject::Create("Item")->AddComponent<LuaListItem>().Get());
  lua_register(s.L, "Frames", &Frames);
}

// ---- rich text: `rt1` and `rt2` (LuaRichText), `qt` (QenRichText), `art` (WordArt beside a
// text), `arial` (the built-in font); LinkPoint(rt) and MissPoint(rt) give pointer events
// on the first link and beside it; Channels(c) reads the channels of a 32-bit colour;
// StartUp() runs the start-up's rich-text step.
int LinkPoint(lua_State* L) {
  QenRichText* t = Component<QenRichText>(L, 1);
  const bool beside = lua_toboolean(L, lua_upvalueindex(1)) != 0;
  Ref<PointerEventData> e = MakeRef<PointerEventData>();
  for (const auto& line : t->lines())
    for (const auto& k : line->linkDatas) {
      e->position = Vector2(beside ? k->xMax + 30 : (k->xMin + k->xMax) / 2, (k->yMin + k->yMax) / 2);
      KorvalithObject::pushValue(L, e.Get());
      return 1;
    }
  return luaL_error(L, "the rich text shows no link");
}
int Channels(lua_State* L) {
  Color32 c;
  KorvalithObject::checkValueType(L, 1, c);
  for (uint8_t v : {c.r, c.g, c.b, c.a}) lua_pushinteger(L, v);
  return 4;
}
int StartUp(lua_State*) {
  StartupServices::InitRichText();
  return 0;
}

QenRichText* RichTextObject(const char* name, bool scripted) {
  Ref<GameObject> go = GameObject::Create(name);
  auto* rect = static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get());
  rect->SetSizeDelta(Vector2(400, 100));
  rect->SetPivot(Vector2(0, 1));
  QenRichText* t = scripted ? go->AddComponent<LuaRichText>().Get() : go->AddComponent<QenRichText>().Get();
  t->SetFont(Font::GetBuiltin("Arial.ttf").Get());
  return t;
}

OVYRA_CASE_FIXTURE("uiRichText") {
  UICamera();
  SetGlobal(s.L, "rt1", RichTextObject("rt1", true));
  SetGlobal(s.L, "rt2", RichTextObject("rt2", true));
  SetGlobal(s.L, "qt", RichTextObject("qt", false));
  Ref<GameObject> label = GameObject::Create("label");
  label->AddComponent<RectTransform>();
  label->AddComponent<Text>();
  SetGlobal(s.L, "art", label->AddComponent<WordArt>().Get());
  SetGlobal(s.L, "arial", Font::GetBuiltin("Arial.ttf").Get());
  lua_pushboolean(s.L, 0);
  lua_pushcclosure(s.L, &LinkPoint, 1);
  lua_setglobal(s.L, "LinkPoint");
  lua_pushboolean(s.L, 1);
  lua_pushcclosure(s.L, &LinkPoint, 1);
  lua_setglobal(s.L, "MissPoint");
  lua_register(s.L, "Channels", &Channels);
  lua_register(s.L, "StartUp", &StartUp);
  lua_register(s.L, "Frames", &Frames);
}

// ---- `Samples`: the sample markup of samples/scripts/Game/RichTextSamples.lua
OVYRA_CASE_FIXTURE("richTextSamples") {
  const std::string file = (OvyraTest::SamplesDir() / "scripts" / "Game" / "RichTextSamples.lua").string();
  if (luaL_dofile(s.L, file.c_str()) != 0) throw std::runtime_error(lua_tostring(s.L, -1));
  lua_setglobal(s.L, "Samples");
}

// ---- numbers: digits 10 wide and 12 high, signs alike, until the file's state closes
using SpriteSource = decltype(NumText::getSprite);
int RestoreSprites(lua_State* L) {
  auto* previous = static_cast<SpriteSource*>(lua_touserdata(L, 1));
  NumText::getSprite = std::move(*previous);
  previous->~SpriteSource();
  return 0;
}
OVYRA_CASE_FIXTURE("numSprites") {
  new (lua_newuserdata(s.L, sizeof(SpriteSource))) SpriteSource(std::move(NumText::getSprite));
  lua_newtable(s.L);
  lua_pushcfunction(s.L, &RestoreSprites);
  lua_setfield(s.L, -2, "__gc");
  lua_setmetatable(s.L, -2);
  luaL_ref(s.L, LUA_REGISTRYINDEX);
  NumText::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 10, 12), Vector2(0.5f, 0.5f));
  };
}

// ---- widgets: `ring`, `anim` (beside an image), `focus` (beside an image), `pass`,
// `callback`, `gradient`; `shares` and `colors` (arrays of two), `shares3` (three);
// `sprites` (a table: run_2, idle_1, run_1); RingEntries(ring) answers the count and the
// first entry's red; FrameNames(anim) the frames' names joined by spaces; Requested(focus)
// the diameter the mask closes to.
int RingEntries(lua_State* L) {
  RingGraphic* r = Component<RingGraphic>(L, 1);
  const size_t n = r->rings ? r->rings->items.size() : 0;
  lua_pushinteger(L, static_cast<lua_Integer>(n));
  lua_pushnumber(L, n ? r->rings->items[0].ringColor.r : 0);
  return 2;
}
int FrameNames(lua_State* L) {
  UISpriteAnimation* a = Component<UISpriteAnimation>(L, 1);
  std::string out;
  for (const auto& f : a->spriteFrames) out += (out.empty() ? "" : " ") + f->name();
  lua_pushstring(L, out.c_str());
  return 1;
}
int Requested(lua_State* L) {
  lua_pushnumber(L, Component<ImageFocus>(L, 1)->diameter);
  return 1;
}

OVYRA_CASE_FIXTURE("uiWidgets") {
  lua_State* L = s.L;
  Ref<GameObject> ringGo = GameObject::Create("ring");
  ringGo->AddComponent<RectTransform>();
  SetGlobal(L, "ring", ringGo->AddComponent<RingGraphic>().Get());
  Ref<GameObject> icon = GameObject::Create("icon");
  icon->AddComponent<RectTransform>();
  icon->AddComponent<Image>();
  SetGlobal(L, "anim", icon->AddComponent<UISpriteAnimation>().Get());
  Ref<GameObject> mask = GameObject::Create("mask");
  mask->AddComponent<RectTransform>();
  mask->AddComponent<Image>();
  SetGlobal(L, "focus", mask->AddComponent<ImageFocus>().Get());
  SetGlobal(L, "pass", GameObject::Create("pass")->AddComponent<UGUIPassEvent>().Get());
  SetGlobal(L, "callback", GameObject::Create("anim")->AddComponent<LuaAnimationCallBack>().Get());
  Ref<GameObject> shaded = GameObject::Create("shaded");
  shaded->AddComponent<RectTransform>();
  shaded->AddComponent<Image>();
  SetGlobal(L, "gradient", shaded->AddComponent<UIGradient>().Get());
  auto shares = MakeRef<TypedArray<float>>();
  shares->items = {0.25f, 0.5f};
  SetGlobal(L, "shares", shares.Get());
  auto shares3 = MakeRef<TypedArray<float>>();
  shares3->items = {0.25f, 0.25f, 0.25f};
  SetGlobal(L, "shares3", shares3.Get());
  auto colors = MakeRef<TypedArray<Color>>();
  colors->items = {Color::red(), Color(0, 0, 1, 1)};
  SetGlobal(L, "colors", colors.Get());
  lua_createtable(L, 3, 0);
  int i = 0;
  for (const char* n : {"run_2", "idle_1", "run_1"}) {
    KorvalithObject::pushValue(L, MakeRef<Sprite>(n, nullptr, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f)).Get());
    lua_rawseti(L, -2, ++i);
  }
  lua_setglobal(L, "sprites");
  lua_register(L, "RingEntries", &RingEntries);
  lua_register(L, "FrameNames", &FrameNames);
  lua_register(L, "Requested", &Requested);
  lua_register(L, "Frames", &Frames);
}

// ---- engine UI handles: Quad() gives a new mesh builder holding one quad (four vertices,
// two triangles, the top ones at y 10), Vertices() a new empty vertex list, VertexCount(l)
// its count and TopColor(l) the channels of its first vertex; `click` is pointer event data;
// `label` a text with word art and a gradient beside it.
int Quad(lua_State* L) {
  auto vh = MakeRef<VertexHelper>();
  UIVertex corners[4];
  const Vector3 at[4] = {Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0), Vector3(0, 0, 0)};
  for (int i = 0; i < 4; ++i) corners[i].position = at[i];
  vh->AddUIVertexQuad(corners);
  KorvalithObject::pushValue(L, vh.Get());
  return 1;
}
int Vertices(lua_State* L) {
  KorvalithObject::pushValue(L, MakeRef<List<UIVertex>>().Get());
  return 1;
}
List<UIVertex>* VertexList(lua_State* L) {
  auto* l = dynamic_cast<List<UIVertex>*>(KorvalithObject::checkObj(L, 1));
  if (!l) luaL_error(L, "expected a vertex list");
  return l;
}
int VertexCount(lua_State* L) {
  lua_pushinteger(L, VertexList(L)->Count());
  return 1;
}
int TopColor(lua_State* L) {
  List<UIVertex>* l = VertexList(L);
  if (l->items.empty()) return luaL_error(L, "the list is empty");
  for (uint8_t v : {l->items[0].color.r, l->items[0].color.g, l->items[0].color.b}) lua_pushinteger(L, v);
  return 3;
}

OVYRA_CASE_FIXTURE("uiMesh") {
  lua_State* L = s.L;
  Ref<GameObject> label = GameObject::Create("label");
  label->AddComponent<RectTransform>();
  label->AddComponent<Text>();
  SetGlobal(L, "art", label->AddComponent<WordArt>().Get());
  SetGlobal(L, "gradient", label->AddComponent<UIGradient>().Get());
  SetGlobal(L, "click", MakeRef<PointerEventData>().Get());
  SetGlobal(L, "rt", RichTextObject("rt", true));
  SetGlobal(L, "list", ListOnScrollView<LuaListBox>("list"));
  lua_register(L, "Quad", &Quad);
  lua_register(L, "Vertices", &Vertices);
  lua_register(L, "VertexCount", &VertexCount);
  lua_register(L, "TopColor", &TopColor);
}

}  // namespace cases_ui_fixtures
