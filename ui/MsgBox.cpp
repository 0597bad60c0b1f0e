/*
 * Shows a title, a text and two buttons, and lets a coroutine wait for the click. Setup removes
 * the previous scene object, makes fresh click state, builds the box from the template or in code,
 * fills the parts by path and attaches the listeners. Update then watches that state frame by
 * frame. Setup has to come before Update, because the coroutine keeps the state it finds when it
 * begins.
 */
#include "ui/MsgBox.h"

#include "framework/Util.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

constexpr const char* kTemplate = "MsgBox";

// The layout the template is expected to have, for builds that lack it.
Ref<GameObject> BuildDefault(Transform* parent) {
  // The names and nesting made here must match the paths used by Setup and the getters, such as
  // "Panel/OK/Text"; a part under another name would not be found and would stay empty.
  Ref<GameObject> root = GameObject::Create(kTemplate);
  root->AddComponent<RectTransform>();
  if (parent) root->transform()->SetParent(parent, false);
  auto child = [](GameObject* p, const char* name) {
    Ref<GameObject> c = GameObject::Create(name);
    c->AddComponent<RectTransform>();
    c->transform()->SetParent(p->transform(), false);
    return c;
  };
  Ref<GameObject> panel = child(root.Get(), "Panel");
  child(panel.Get(), "Title")->AddComponent<Text>();
  child(panel.Get(), "Context")->AddComponent<Text>();
  for (const char* b : {"OK", "Cancel"}) {
    Ref<GameObject> btn = child(panel.Get(), b);
    btn->AddComponent<Button>();
    child(btn.Get(), "Text")->AddComponent<Text>();
  }
  return root;
}

Ref<GameObject> Instantiate(Transform* parent) {
  RegisterUITemplateComponents();
  Ref<EngineObject> res = Resources::Load(kTemplate);
  // The resource may be a ready template or a text to parse. Anything else, a failed parse or a
  // template that yields no object ends in the layout made in code.
  Ref<Template> tpl = DynamicRefCast<Template>(res);
  if (!tpl) {
    if (auto text = DynamicRefCast<TextAsset>(res)) {
      try {
        tpl = Template::Parse(kTemplate, text->text());
      } catch (const Exception& e) {
        Debug::LogWarning(Format("MsgBox: the built-in template is not valid ({0}); using the plain layout", e.Text()));
      }
    }
  }
  if (tpl) {
    if (Ref<GameObject> go = tpl->Instantiate(parent)) return go;
  }
  return BuildDefault(parent);
}

// Returns null only when the root or the child at the path is missing, so callers still check the
// result.
template <class T>
T* Part(GameObject* root, std::string_view path) {
  if (!Alive(root)) return nullptr;
  GameObject* go = Util::Child(root, path);
  if (!go) return nullptr;
  Ref<T> c = go->GetComponent<T>();
  if (!c) c = go->AddComponent<T>();  // a template without the element still gets a working box
  return c.Get();
}

}  // namespace

MsgBox::~MsgBox() = default;

void MsgBox::Setup(const std::string& title, const std::string& text, const std::string& okText,
                   const std::string& cancelText, Action okAction, Action cancelAction) {
  Discard();
  // Listeners of an earlier box hold the earlier state, so a late click there cannot mark the new
  // box as clicked.
  state_ = std::make_shared<State>();
  Ref<GameObject> canvas = GameObject::Find("Canvas");
  go_ = Instantiate(canvas ? canvas->transform() : nullptr);
  go_->SetName(kTemplate);
  // Stretched over the canvas, so it needs a rectangle even when the template has none.
  if (auto rt = go_->AddComponent<RectTransform>()) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
  }
  go_->transform()->SetLocalScale({1, 1, 1});
  // The table points at the arguments instead of copying them, which holds because it is used only
  // within this call.
  const std::pair<const char*, const std::string*> texts[] = {
      {"Panel/Title", &title}, {"Panel/Context", &text}, {"Panel/OK/Text", &okText}, {"Panel/Cancel/Text", &cancelText}};
  for (auto& [path, value] : texts)
    if (Text* t = Part<Text>(go_.Get(), path)) t->text = *value;
  std::shared_ptr<State> st = state_;
  if (Button* ok = Part<Button>(go_.Get(), "Panel/OK"))
    ok->onClick.AddListener([st, okAction] {
      // The action is forgotten before it runs (a click from inside it runs nothing) and
      // the box counts as clicked once it has run.
      if (!st->okDone) {
        st->okDone = true;
        if (okAction) okAction();
      }
      st->clicked = true;
    });
  if (Button* cancel = Part<Button>(go_.Get(), "Panel/Cancel"))
    cancel->onClick.AddListener([st, cancelAction] {
      // This flag is separate from the one for OK: each action runs at most once per Setup,
      // whatever happens to the other.
      if (!st->cancelDone) {
        st->cancelDone = true;
        if (cancelAction) cancelAction();
      }
      st->clicked = true;
    });
  Debug::Log(Format("MsgBox [{0}] {1} ({2} / {3})", title, text, okText, cancelText));
}

Routine MsgBox::Update() {
  // The copy lives in the coroutine, so replacing the member later does not change what this wait
  // watches. A click made before the wait begins ends it without a frame's delay.
  std::shared_ptr<State> st = state_;
  while (!st->clicked) co_await NextFrame();
}

void MsgBox::Discard() {
  // The click state is left alone, so clicked() still gives the answer after the box is gone.
  if (Alive(go_)) EngineObject::Destroy(go_.Get());
  go_.Reset();
}

Button* MsgBox::okButton() const {
  // Unlike Part, the getters only look and never add a missing component.
  GameObject* g = Alive(go_) ? Util::Child(go_.Get(), "Panel/OK") : nullptr;
  return g ? g->GetComponent<Button>().Get() : nullptr;
}

Button* MsgBox::cancelButton() const {
  GameObject* g = Alive(go_) ? Util::Child(go_.Get(), "Panel/Cancel") : nullptr;
  return g ? g->GetComponent<Button>().Get() : nullptr;
}

std::string MsgBox::title() const {
  // Read back from the scene, so this is the text the element holds now, or empty when the box or
  // the element is missing.
  GameObject* g = Alive(go_) ? Util::Child(go_.Get(), "Panel/Title") : nullptr;
  auto t = g ? g->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string();
}

std::string MsgBox::text() const {
  GameObject* g = Alive(go_) ? Util::Child(go_.Get(), "Panel/Context") : nullptr;
  auto t = g ? g->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string();
}

}  // namespace OvyraExtend
