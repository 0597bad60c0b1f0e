/*
 * Turns a JSON description of an object hierarchy into live scene objects. Parsing checks the
 * shape of the whole tree first, so the recursive builder can read node fields without checking
 * them again. The builder finds a factory for a component by its type name in one shared table,
 * and a name without a factory becomes a component that just holds its data. During a build two
 * thread-local pointers name the template and its list of postponed steps, which is how factories
 * reach textures and put off links to other objects. The steps run when the tree is complete, and
 * only then is the root activated.
 */
#include "engine/bundle/Template.h"
#include "engine/bundle/TemplateLinks.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Collider.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(SerializedComponent, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Template, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

using nlohmann::json;

namespace {

// A function-local static, so the table exists at its first use, even when a registration from
// another source file runs during static initialisation.
std::unordered_map<std::string, Template::ComponentFactory>& Factories() {
  static std::unordered_map<std::string, Template::ComponentFactory> f = [] {
    std::unordered_map<std::string, Template::ComponentFactory> m;
    // Accepts a single "clip" name, a "clips" list, or both. A "clip" that is not a string is
    // passed over, while a malformed list throws.
    m["Animation"] = [](GameObject& go, const json& fields) {
      auto a = go.AddComponent<Animation>();
      if (fields.contains("clip") && fields["clip"].is_string()) {
        Ref<AnimationClip> clip(new AnimationClip(fields["clip"].get<std::string>(), fields.value("length", 1.0f)));
        a->SetClip(clip.Get());
        a->AddClip(clip.Get(), clip->name());
      }
      if (fields.contains("clips")) {
        const json& clips = fields["clips"];
        if (!clips.is_array()) throw ArgumentException("Animation: \"clips\" is not a list");
        for (const json& c : clips) {
          if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
            throw ArgumentException("Animation: a clip without a name");
          Ref<AnimationClip> clip(new AnimationClip(c["name"].get<std::string>(), c.value("length", 1.0f)));
          clip->wrapMode = static_cast<WrapMode>(c.value("wrapMode", 0));
          a->AddClip(clip.Get(), clip->name());
          // The first listed clip becomes the default only when "clip" gave none: with "clip":
          // "idle" and "clips": [{"name": "run"}] the default stays idle, and without "clip" it is
          // run.
          if (!a->clip()) a->SetClip(clip.Get());
        }
      }
      if (fields.contains("playAutomatically") && fields["playAutomatically"].is_boolean())
        a->playAutomatically = fields["playAutomatically"].get<bool>();
      if (fields.contains("cullingType")) a->cullingType = static_cast<AnimationCullingType>(fields.value("cullingType", 0));
    };
    // {"states": [{"name": "shanghai", "length": 0.8}, ...], "speed": 1}: the first state is the default.
    m["Animator"] = [](GameObject& go, const json& fields) {
      // States and speed are read in full before AddComponent, so a bad entry throws while the
      // object still has no Animator.
      std::vector<Animator::StateDesc> states;
      if (fields.contains("states")) {
        const json& list = fields["states"];
        if (!list.is_array()) throw ArgumentException("Animator: \"states\" is not a list");
        for (const json& st : list) {
          if (!st.is_object() || !st.contains("name") || !st["name"].is_string())
            throw ArgumentException("Animator: a state without a name");
          // Fetched as json rather than float so that a wrong kind gets the message below, which
          // names the field, instead of the JSON library's own exception. A missing length counts
          // as 1.
          const json length = st.value("length", json(1.0));
          if (!length.is_number()) throw ArgumentException("Animator: a state's \"length\" is not a number");
          states.push_back({st["name"].get<std::string>(), length.get<float>()});
        }
      }
      float speed = 1;
      if (fields.contains("speed")) {
        if (!fields["speed"].is_number()) throw ArgumentException("Animator: \"speed\" is not a number");
        speed = fields["speed"].get<float>();
      }
      auto a = go.AddComponent<Animator>();
      for (auto& st : states) a->AddState(std::move(st.name), st.length);
      a->speed = speed;
    };
    // Applies the fields shared by the renderer kinds below. Each of their factories captures it
    // by copy, because the factories live on in the table after this initialiser has returned.
    auto renderer = [](Renderer& r, const json& fields) {
      if (fields.contains("enabled")) r.SetEnabled(fields.value("enabled", true));
      if (fields.contains("sortingOrder") && fields["sortingOrder"].is_number_integer())
        r.sortingOrder = fields["sortingOrder"].get<int>();
      // Makes one new material from its description. A description that is not an object throws,
      // but a float, vector or keyword of the wrong kind is skipped and the rest of the material
      // is kept.
      auto make = [](const json& m) {
        if (!m.is_object()) throw ArgumentException("renderer: a material is not an object");
        Ref<Material> mat(new Material(Shader::Named(m.value("shader", std::string())).Get()));
        if (m.contains("name") && m["name"].is_string()) mat->SetName(m["name"].get<std::string>());
        if (m.contains("floats") && m["floats"].is_object())
          for (auto& [k, v] : m["floats"].items())
            if (v.is_number()) mat->SetFloat(k, v.get<float>());
        // "vectors": {"_Prop": [x, y, z, w]}; colours are kept as vectors too.
        if (m.contains("vectors") && m["vectors"].is_object())
          for (auto& [k, v] : m["vectors"].items())
            if (v.is_array() && v.size() == 4 && v[0].is_number() && v[1].is_number() && v[2].is_number() &&
                v[3].is_number())
              mat->SetVector(k, Vector4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()));
        if (m.contains("keywords") && m["keywords"].is_array())
          for (const json& k : m["keywords"])
            if (k.is_string()) mat->EnableKeyword(k.get<std::string>());
        return mat;
      };
      // "materials" wins over "material" when both are given. The whole list is made before it is
      // handed over, so a bad entry throws with the renderer's materials still untouched.
      if (fields.contains("materials")) {
        const json& list = fields["materials"];
        if (!list.is_array()) throw ArgumentException("renderer: \"materials\" is not a list");
        std::vector<Ref<Material>> mats;
        for (const json& m : list) mats.push_back(make(m));
        r.SetSharedMaterials(std::move(mats));
      } else if (fields.contains("material")) {
        r.SetSharedMaterial(make(fields["material"]).Get());
      }
    };
    m["MeshRenderer"] = [renderer](GameObject& go, const json& fields) {
      renderer(*go.AddComponent<MeshRenderer>(), fields);
    };
    m["SkinnedMeshRenderer"] = [renderer](GameObject& go, const json& fields) {
      renderer(*go.AddComponent<SkinnedMeshRenderer>(), fields);
    };
    m["LineRenderer"] = [renderer](GameObject& go, const json& fields) {
      renderer(*go.AddComponent<LineRenderer>(), fields);
    };
    m["ParticleSystemRenderer"] = [renderer](GameObject& go, const json& fields) {
      renderer(*go.AddComponent<ParticleSystemRenderer>(), fields);
    };
    // {"sprite": {"name": "bg", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}}: the sprite's
    // rectangle in texture pixels; the texture itself is not part of the template.
    m["SpriteRenderer"] = [renderer](GameObject& go, const json& fields) {
      // Reads a list of exactly n numbers. For "rect" n is 4, so [0, 0, 64] is refused just like a
      // list with a string in it.
      auto numbers = [](const json& a, size_t n, const char* key) {
        if (!a.is_array() || a.size() != n) throw ArgumentException(Format("SpriteRenderer: \"{0}\" needs {1} numbers", key, n));
        std::vector<float> v;
        for (const json& x : a) {
          if (!x.is_number()) throw ArgumentException(Format("SpriteRenderer: \"{0}\" needs {1} numbers", key, n));
          v.push_back(x.get<float>());
        }
        return v;
      };
      Ref<Sprite> sprite;
      if (fields.contains("sprite")) {
        const json& s = fields["sprite"];
        if (!s.is_object()) throw ArgumentException("SpriteRenderer: \"sprite\" is not an object");
        // Without "rect" the rectangle stays as its default constructor leaves it; without "pivot"
        // the pivot is the middle, (0.5, 0.5).
        Rect rect;
        Vector2 pivot(0.5f, 0.5f);
        if (s.contains("rect")) {
          auto r = numbers(s["rect"], 4, "rect");
          rect = Rect(r[0], r[1], r[2], r[3]);
        }
        if (s.contains("pivot")) {
          auto p = numbers(s["pivot"], 2, "pivot");
          pivot = Vector2(p[0], p[1]);
        }
        std::string name = s.contains("name") && s["name"].is_string() ? s["name"].get<std::string>() : std::string();
        // The sprite is finished before the component is added, so a malformed rectangle or pivot
        // leaves no SpriteRenderer behind.
        sprite = MakeRef<Sprite>(std::move(name), nullptr, rect, pivot);
      }
      auto r = go.AddComponent<SpriteRenderer>();
      renderer(*r, fields);
      // Null when the fields have no "sprite"; the renderer is still made.
      r->sprite = sprite;
    };
    m["TrailRenderer"] = [renderer](GameObject& go, const json& fields) {
      renderer(*go.AddComponent<TrailRenderer>(), fields);
    };
    m["ParticleSystem"] = [](GameObject& go, const json& fields) {
      // A missing key gives the default d, but a present one must be a finite number of at least
      // 0. The test is written as !(v >= 0) so that NaN fails it too, and the infinity test
      // catches numbers too large for a float, such as 1e39.
      auto number = [&](const char* key, float d) {
        if (!fields.contains(key)) return d;
        if (!fields[key].is_number()) throw ArgumentException(Format("ParticleSystem: \"{0}\" is not a number", key));
        float v = fields[key].get<float>();
        if (!(v >= 0) || std::isinf(v)) throw ArgumentException(Format("ParticleSystem: \"{0}\" is out of range", key));
        return v;
      };
      auto flag = [&](const char* key, bool d) {
        if (!fields.contains(key)) return d;
        if (!fields[key].is_boolean()) throw ArgumentException(Format("ParticleSystem: \"{0}\" is not a flag", key));
        return fields[key].get<bool>();
      };
      // Every field is read before the emitter exists, so a bad one leaves no half-made emitter.
      const float duration = number("duration", 1), lifetime = number("startLifetime", 0);
      const bool loop = flag("loop", false), awake = flag("playOnAwake", true);
      const float maxParticles = number("maxParticles", 1000), rate = number("rateOverTime", 10);
      const float alpha = number("startAlpha", 1);
      // Keeps the later cast to int within range, since an int ends at 2147483647. The cast drops
      // a fraction, so 12.7 gives 12 particles.
      if (maxParticles > 1e9f) throw ArgumentException("ParticleSystem: \"maxParticles\" is out of range");
      auto p = go.AddComponent<ParticleSystem>();
      p->duration = duration;
      p->startLifetime = lifetime;
      p->loop = loop;
      p->playOnAwake = awake;
      p->maxParticles = static_cast<int>(maxParticles);
      p->emissionRateOverTime = rate;
      // Only the alpha is taken from the description; the other channels keep the emitter's own
      // defaults.
      p->startColor.a = alpha;
    };
    m["AudioSource"] = [](GameObject& go, const json& fields) {
      auto a = go.AddComponent<AudioSource>();
      // Fields of the wrong kind are passed over here, so the source keeps its default for them.
      if (fields.contains("loop") && fields["loop"].is_boolean()) a->loop = fields["loop"].get<bool>();
      if (fields.contains("volume") && fields["volume"].is_number()) a->volume = fields["volume"].get<float>();
    };
    m["MeshCollider"] = [](GameObject& go, const json& fields) {
      auto c = go.AddComponent<MeshCollider>();
      // value() falls back only when the key is missing. A present value that is not a boolean,
      // such as 1, throws, and the builder logs it.
      c->enabled = fields.value("enabled", true);
      c->convex = fields.value("convex", false);
    };
    m["BoxCollider"] = [](GameObject& go, const json& fields) {
      auto c = go.AddComponent<BoxCollider>();
      c->enabled = fields.value("enabled", true);
      c->isTrigger = fields.value("isTrigger", false);
      // A missing key gives d and a present one must be exactly three numbers. The calls below
      // pass the collider's current size and centre as d, so the defaults stay in the component's
      // own class.
      auto vec = [&](const char* key, Vector3 d) {
        if (!fields.contains(key)) return d;
        const json& a = fields[key];
        if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
          throw ArgumentException(Format("BoxCollider: \"{0}\" needs three numbers", key));
        return Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
      };
      c->size = vec("size", c->size);
      c->center = vec("center", c->center);
    };
    // Scene objects' camera, light and listener; fields of another kind keep the default.
    auto num = [](const json& f, const char* key, float d) { return f.contains(key) && f[key].is_number() ? f[key].get<float>() : d; };
    // Only whole JSON numbers count: 5 is taken, but 5.0 is stored as a floating-point number and
    // keeps the default.
    auto integer = [](const json& f, const char* key, int d) {
      return f.contains(key) && f[key].is_number_integer() ? f[key].get<int>() : d;
    };
    // The current value of each member is passed as its own default, so a missing field changes
    // nothing.
    m["Camera"] = [num, integer](GameObject& go, const json& f) {
      auto c = go.AddComponent<Camera>();
      c->fieldOfView = num(f, "fieldOfView", c->fieldOfView);
      c->depth = num(f, "depth", c->depth);
      c->cullingMask = integer(f, "cullingMask", c->cullingMask);
      c->nearClipPlane = num(f, "nearClipPlane", c->nearClipPlane);
      c->farClipPlane = num(f, "farClipPlane", c->farClipPlane);
    };
    m["Light"] = [num, integer](GameObject& go, const json& f) {
      auto l = go.AddComponent<Light>();
      const int type = integer(f, "type", static_cast<int>(l->type));
      // Checked before the cast so that the enum gets only 0, 1 or 2; with "type": 3 the light
      // keeps the type it was made with.
      if (type >= 0 && type <= 2) l->type = static_cast<LightType>(type);
      l->intensity = num(f, "intensity", l->intensity);
      l->cullingMask = integer(f, "cullingMask", l->cullingMask);
    };
    m["AudioListener"] = [](GameObject& go, const json&) { go.AddComponent<AudioListener>(); };
    return m;
  }();
  return f;
}

// Deeper hierarchies than this are refused rather than walked recursively.
constexpr int kMaxDepth = 64;

// Checks a node and, recursively, its children, and throws at the first error. The path in the
// messages is the template's name followed by child indices: "Hero/0/2" is the third child of the
// root's first child. The root has depth 0, so depth 64 is still accepted and 65 is refused. Build
// relies on these checks and does not repeat them.
void CheckNode(const json& n, const std::string& path, int depth = 0) {
  if (depth > kMaxDepth) throw ArgumentException("template node " + path + " is nested too deeply");
  if (!n.is_object()) throw ArgumentException("template node " + path + " is not an object");
  // A missing field passes, but a null one does not, because null is a kind of its own. The
  // default for t2 is a kind that no parsed value has, so it matches nothing.
  auto kind = [&](const char* key, json::value_t t1, json::value_t t2 = json::value_t::discarded) {
    if (!n.contains(key)) return;
    auto t = n[key].type();
    // Any number kind is a number.
    auto num = [](json::value_t v) {
      return v == json::value_t::number_integer || v == json::value_t::number_unsigned ||
             v == json::value_t::number_float;
    };
    // The parser stores 8 as unsigned and -8 as signed, so comparing kinds exactly would refuse
    // "layer": 8. The rule lets 8.5 through as well, which Build then reads as 8.
    if (t == t1 || t == t2 || (num(t) && (num(t1) || num(t2)))) return;
    throw ArgumentException(Format("template node {0}: field \"{1}\" has the wrong kind", path, key));
  };
  kind("name", json::value_t::string);
  kind("tag", json::value_t::string);
  kind("layer", json::value_t::number_integer);
  kind("active", json::value_t::boolean);
  // The length and the number kinds are settled here because Vec indexes the three elements
  // directly.
  for (const char* v : {"position", "rotation", "scale"}) {
    kind(v, json::value_t::array);
    if (n.contains(v)) {
      const auto& a = n[v];
      if (a.size() != 3) throw ArgumentException(Format("template node {0}: \"{1}\" needs three numbers", path, v));
      for (const auto& e : a)
        if (!e.is_number()) throw ArgumentException(Format("template node {0}: \"{1}\" needs three numbers", path, v));
    }
  }
  kind("components", json::value_t::array);
  // Only the type name is required. An unknown name is no error, and "fields" is not looked at
  // here but left to the factory.
  if (n.contains("components"))
    for (const auto& c : n["components"])
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw ArgumentException("template node " + path + ": a component without a type name");
  kind("children", json::value_t::array);
  if (n.contains("children")) {
    int i = 0;
    for (const auto& c : n["children"]) CheckNode(c, path + "/" + std::to_string(i++), depth + 1);
  }
}

// Needs a node that CheckNode has accepted: a present key must hold three numbers.
Vector3 Vec(const json& n, const char* key, Vector3 dflt) {
  if (!n.contains(key)) return dflt;
  const auto& a = n[key];
  return Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

// Fills an object that the caller has already created, named and parented, then recurses into the
// children. The node's own "name" and "active" are therefore not read here: the loop below handles
// them for children, and Instantiate handles the root.
void Build(const json& n, GameObject& go) {
  go.SetLayer(n.value("layer", 0));
  if (n.contains("tag")) go.SetTag(n["tag"].get<std::string>());
  Transform* t = go.transform();
  t->SetLocalPosition(Vec(n, "position", Vector3(0, 0, 0)));
  t->SetLocalEulerAngles(Vec(n, "rotation", Vector3(0, 0, 0)));
  t->SetLocalScale(Vec(n, "scale", Vector3(1, 1, 1)));
  if (n.contains("components")) {
    for (const auto& c : n["components"]) {
      const std::string type = c["type"].get<std::string>();
      // An empty object when the key is missing, so factories can call contains and value without
      // a test of their own.
      const json fields = c.value("fields", json::object());
      auto it = Factories().find(type);
      // The try covers a single component, so a failure is logged and the remaining components and
      // children are still built. Anything not derived from std::exception passes through and ends
      // the whole copy in Instantiate.
      try {
        if (it != Factories().end()) {
          it->second(go, fields);
        } else {
          // No factory has this name, so the data is kept as it stands for later code to read.
          auto sc = go.AddComponent<SerializedComponent>();
          sc->typeName = type;
          sc->fields = fields;
        }
      } catch (const std::exception& e) {
        Debug::LogError(Format("template {0}: component {1} not made: {2}", go.name(), type, e.what()));
      }
    }
  }
  // A layout rectangle among the components replaces the plain transform.
  t = go.transform();
  if (n.contains("children")) {
    for (const auto& c : n["children"]) {
      Ref<GameObject> child = GameObject::Create(c.value("name", std::string("GameObject")));
      // Attached through the re-read transform and before the recursive call, so the child already
      // hangs in the tree when its own factories run.
      child->transform()->SetParent(t, false);
      if (!c.value("active", true)) child->SetActive(false);
      Build(c, *child);
    }
  }
}

}  // namespace

// The JSON is copied by value, so changing the clone's fields leaves the original alone.
Ref<Component> SerializedComponent::Clone() const {
  Ref<SerializedComponent> c(new SerializedComponent());
  c->typeName = typeName;
  c->fields = fields;
  return c;
}

// Checks nothing itself. The root must already satisfy CheckNode, as it does when it comes through
// Parse, because Build indexes into it directly.
Template::Template(std::string name, json root) : root_(std::move(root)) { SetName(std::move(name)); }

Ref<Template> Template::Parse(std::string name, std::string_view text) {
  // With the callback null and exceptions turned off, broken text yields a discarded value, which
  // the next line turns into an ArgumentException carrying the template's name.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) throw ArgumentException("template " + name + " is not valid JSON");
  CheckNode(root, name);
  return MakeRef<Template>(std::move(name), std::move(root));
}

namespace {
// The steps left by the factories of the copy being built on this thread; a factory that
// instantiates another template leaves its steps to that copy.
thread_local std::vector<std::function<void()>>* tLinkSteps = nullptr;
}  // namespace

// Steps run in the order they were left. One that is postponed outlives the factory that made it,
// so it must not capture the factory's locals or its fields argument by reference.
void TemplateLinks::AfterBuild(std::function<void()> step) {
  if (tLinkSteps)
    tLinkSteps->push_back(std::move(step));
  else
    step();
}

RectTransform* TemplateLinks::RectBelow(GameObject& go, std::string_view path, std::string_view kind) {
  Transform* t = go.transform()->Find(path);
  // dynamic_cast turns a null into a null, so a path that finds nothing and a path to an object
  // with a plain transform end in the same error.
  auto* rect = dynamic_cast<RectTransform*>(t);
  if (!rect)
    Debug::LogError(Format("template {0}: {1} names \"{2}\", which is no layout rectangle below it", go.name(), kind,
                           std::string(path)));
  return rect;
}

namespace {
// The template whose copy is being built on this thread (copies may nest).
thread_local const Template* tBuilding = nullptr;

// Checks every kind for itself, because TextureNames accepts any JSON and not just trees that
// passed CheckNode. Names come out in order of first appearance, a node's components before its
// children: textures a, b, a give a, b. Only a string stored directly under "fields" as "texture"
// counts.
void CollectTextureNames(const json& n, std::vector<std::string>& out) {
  if (!n.is_object()) return;
  if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
    for (const auto& c : *cs)
      if (auto f = c.find("fields"); c.is_object() && f != c.end() && f->is_object())
        if (auto t = f->find("texture"); t != f->end() && t->is_string() &&
                                         std::find(out.begin(), out.end(), t->get<std::string>()) == out.end())
          out.push_back(t->get<std::string>());
  if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
    for (const auto& c : *ch) CollectTextureNames(c, out);
}
}  // namespace

std::vector<std::string> Template::TextureNames(const json& description) {
  std::vector<std::string> out;
  CollectTextureNames(description, out);
  return out;
}

// A name that find does not know is logged and stored as null, so BuildingTexture answers null for
// it just as for a name the template never mentions. Calling this again replaces the earlier
// entries of the same names.
void Template::TakeTextures(const std::function<Ref<Texture2D>(const std::string&)>& find) {
  for (const std::string& n : TextureNames(root_)) {
    Ref<Texture2D> t = find(n);
    if (!t) Debug::LogError(Format("template {0}: its bundle holds no texture {1}", name(), n));
    textures_[n] = t;
  }
}

// Looks only in the innermost template being built on this thread. Factories must call it while
// they run: once Build has returned, the pointer is back at the outer template or null.
Ref<Texture2D> Template::BuildingTexture(const std::string& name) {
  if (!tBuilding) return nullptr;
  auto it = tBuilding->textures_.find(name);
  return it == tBuilding->textures_.end() ? nullptr : it->second;
}

Ref<GameObject> Template::Instantiate(Transform* parent) const {
  if (!IsAlive()) return nullptr;
  Ref<GameObject> go = GameObject::Create(name());
  // Built inactive so every component sees all its fields and siblings before it wakes.
  go->SetActive(false);
  // Done after the root was made inactive, so attaching it to an active parent does not wake a
  // copy that is still empty.
  if (parent) go->transform()->SetParent(parent, false);
  std::vector<std::function<void()>> steps;
  // The previous pointers are kept so that copies can nest. If a factory of template A
  // instantiates B, B's steps go to B's own list, and A's list and textures are back in place when
  // B's build ends.
  std::vector<std::function<void()>>* outer = std::exchange(tLinkSteps, &steps);
  const Template* outerTemplate = std::exchange(tBuilding, this);
  try {
    Build(root_, *go);
  } catch (...) {
    // Restored on this path too, or the thread would keep a pointer to the local vector that is
    // destroyed as the exception leaves.
    tLinkSteps = outer;
    tBuilding = outerTemplate;
    throw;
  }
  // Restored before the steps run, so a step that calls AfterBuild cannot grow the vector being
  // looped over. Its new step runs at once, or joins the outer copy's list when this copy is
  // nested.
  tLinkSteps = outer;
  tBuilding = outerTemplate;
  for (const auto& step : steps) {
    // Each step has its own try, so one link that fails does not keep the later ones from being
    // made.
    try {
      step();
    } catch (const std::exception& e) {
      Debug::LogError(Format("template {0}: {1}", name(), e.what()));
    }
  }
  // The root's "active" flag is applied here and not in Build, since the root has to stay inactive
  // until the links are set. With "active": false the caller gets an inactive copy.
  if (root_.value("active", true)) go->SetActive(true);
  return go;
}

// Replaces an existing factory of the same name, built-in ones included. It affects components
// built from then on; a SerializedComponent made earlier stays as it is.
void Template::RegisterComponent(std::string typeName, ComponentFactory factory) {
  Factories()[std::move(typeName)] = std::move(factory);
}

}  // namespace OvyraEngine
