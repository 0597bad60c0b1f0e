/*
 * Fades a full-screen black image, or a picture over it, in and out, and shows timed text on top.
 * FadeIn and FadeOut keep a count of open requests and hand the target alpha to StartFade; Update
 * then moves the alpha by unscaled time, runs the stored actions at the end and switches the
 * object off once nothing is left. Text takes its own path: SetContent parses it into lines, and
 * StepText, called from Update, grows each line and moves on to the next. The single instance is
 * built by GetInstance and records itself in Awake.
 */
#include "ui/FadeComponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Utf8.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FadeComponent, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {

// Unscaled: a plot's time-scale event must not hold the screen dark.
constexpr auto kClock = &Time::unscaledTime;

// Cuts the text at each separator and drops pieces that are empty or only pipes. With "||||", the
// text "a|||||b" is cut after "a", and the fifth pipe is trimmed off the rest, leaving "a" and
// "b". The pieces are views into the text, which must outlive them.
std::vector<std::string_view> SplitPieces(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> out;
  auto keep = [&](std::string_view piece) {
    // Pipes at a piece's edges join the separator beside them.
    const size_t b = piece.find_first_not_of('|');
    if (b == std::string_view::npos) return;
    piece = piece.substr(b, piece.find_last_not_of('|') - b + 1);
    if (!piece.empty()) out.push_back(piece);
  };
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string_view::npos; start = at + sep.size())
    keep(text.substr(start, at - start));
  keep(text.substr(start));
  return out;
}

// Takes one optional sign, digits and at most one point: "-1.5" and ".5" pass, while "1e3", "inf",
// "-" and "." do not. The last two fail because they hold no digit.
bool IsDecimal(std::string_view s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      digits = true;
    else if (s[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

float ParseTime(std::string_view field) {
  float v = 0;
  if (IsDecimal(field)) {
    // from_chars does not accept a leading plus. IsDecimal has found a digit, so the field is not
    // empty here.
    if (field[0] == '+') field.remove_prefix(1);
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v, std::chars_format::fixed);
    // A number too large for a float sets ec, and so ends in the warning and 0.
    if (ec == std::errc() && end == field.data() + field.size() && std::isfinite(v)) return v;
  }
  Debug::LogWarning("fade text: time \"" + std::string(field) + "\" is no decimal number, read as 0");
  return 0;
}

void AppendTime(std::string& out, float v) {
  char buf[64];
  // Writes the shortest digits that read back as the same float. The fixed form matters, since
  // IsDecimal refuses an exponent.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, ec == std::errc() ? end : buf);
}

// The first `count` characters (not bytes) of a text.
std::string Prefix(const std::string& text, size_t count) {
  const std::u32string chars = DecodeUtf8(text);
  if (count >= chars.size()) return text;
  return EncodeUtf8(std::u32string_view(chars).substr(0, count));
}

size_t CharCount(const std::string& text) { return DecodeUtf8(text).size(); }

}  // namespace

float FadeComponent::Now() { return kClock(); }

void FadeComponent::PreInit() { GetInstance(); }

// The return value relies on Awake, which sets fadeComponent, having run inside AddComponent. If
// the earlier instance is no longer alive, a new one is built; without the top layer the object is
// left unparented.
FadeComponent* FadeComponent::GetInstance() {
  if (Alive(fadeComponent)) return fadeComponent;
  Ref<GameObject> go = GameObject::Create("Fade");
  go->AddComponent<RectTransform>();
  if (auto layer = GameObject::Find("TopCanvas/TopLayer")) go->transform()->SetParent(layer->transform(), false);
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});
  go->AddComponent<FadeComponent>();
  return fadeComponent;
}

void FadeComponent::Awake() {
  fadeComponent = this;
  GameObject* go = gameObject();
  // Covers the whole top layer.
  auto* rt = static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get());
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetLocalScale({1, 1, 1});

  // The black screen stays a pointer target: while the fade shows, it takes the input.
  m_image = go->AddComponent<Image>();
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});

  // The picture stays hidden until SetUseBlack or a finished load shows it.
  picObject = GameObject::Create("picture");
  auto* prt = static_cast<RectTransform*>(picObject->AddComponent<RectTransform>().Get());
  m_imagePic = picObject->AddComponent<Image>();
  m_imagePic->raycastTarget = false;
  picObject->transform()->SetParent(go->transform(), false);
  picObject->SetActive(false);
  prt->SetAnchorMin({0.5f, 0.5f});
  prt->SetAnchorMax({0.5f, 0.5f});
  prt->SetPivot({0.5f, 0.5f});
  prt->SetAnchoredPosition({0, 0});

  // The manager may not exist yet; LoadPicture looks it up again when it needs it.
  if (!resMgr) resMgr = Ref<ResourceManager>(AppFacade::LiveManager<ResourceManager>(ManagerName::Resource));

  Ref<GameObject> text = GameObject::Create("content");
  auto* trt = static_cast<RectTransform*>(text->AddComponent<RectTransform>().Get());
  text->transform()->SetParent(go->transform(), false);
  text->transform()->SetLocalPosition({0, 0, 0});
  text->transform()->SetLocalRotation(Quaternion::identity());
  text->transform()->SetLocalScale({1, 1, 1});
  trt->SetSizeDelta({800, 450});
  m_content = text->AddComponent<Text>();
  m_content->color = Color(1, 1, 1, 1);
  m_content->raycastTarget = false;
  m_content->fontSize = 60;
  if (auto canvas = GameObject::Find("Canvas"))
    if (auto t = canvas->GetComponent<Text>()) m_content->font = t->font;

  // Starts switched off, which GetState reports as Clear; StartFade switches it on.
  go->SetActive(false);
}

// Chains actions so that several requests made during one fade all run at its end, in the order
// they came. The old chain is moved into the new closure before into is overwritten.
void FadeComponent::Combine(FadeAction& into, FadeAction add) {
  if (!add) return;
  if (!into) {
    into = std::move(add);
    return;
  }
  into = [first = std::move(into), then = std::move(add)] {
    first();
    then();
  };
}

// The alpha is remembered even while the picture is off, so that a picture arriving in mid-fade
// can take it over.
void FadeComponent::SetAlpha(float alpha) {
  m_alpha_shown = alpha;
  if (m_image) m_image->color = Color(0, 0, 0, alpha);
  if (!useBlack && m_imagePic) m_imagePic->color = Color(1, 1, 1, alpha);
}

// Sets the start alpha and the clock; Update does the moving. StartFade(1, 2) begins at alpha 0
// and shows 0.25 after half a second. With a time of 0 or less the alpha jumps to dest at once,
// but the actions still wait for the next Update. When the same target is already set and the
// object is active, the new time is ignored.
void FadeComponent::StartFade(float dest, float time) {
  const float previous = m_dest_alpha;
  m_dest_alpha = dest;
  GameObject* go = gameObject();
  if (previous == dest && go && go->activeSelf()) return;  // the running fade goes on
  // Always from the opposite extreme, not from the alpha on screen.
  m_cur_alpha = time > 0 ? 1 - dest : dest;
  if (go) go->SetActive(true);
  SetAlpha(m_cur_alpha);
  m_start_time = Now();
  m_time = time;
}

void FadeComponent::FadeIn(float time, FadeAction fadeAction) {
  ++m_fadein_count;
  StartFade(1, time);
  // The fade-out that this request replaces will not reach its end, so its action runs now. It is
  // moved out of the member first, so a FadeIn made from inside it cannot run it again.
  if (m_fadeoutAction) {
    FadeAction pending = std::move(m_fadeoutAction);
    m_fadeoutAction = nullptr;
    pending();
  }
  Combine(m_fadeinAction, std::move(fadeAction));
}

// Each FadeOut closes one FadeIn: after two FadeIn calls, the first FadeOut only lowers the count
// and the second starts the fade. A call that starts no fade does not keep its action.
void FadeComponent::FadeOut(float time, FadeAction fadeAction) {
  if (m_fadein_count < 1) return;
  if (--m_fadein_count > 0) return;
  ClearContent();
  StartFade(0, time);
  Combine(m_fadeoutAction, std::move(fadeAction));
}

FadeComponent::State FadeComponent::GetState() const {
  const GameObject* go = gameObject();
  if (!go || !go->activeSelf()) return State::Clear;
  // Elapsed time alone is not enough for Covered: in a timed fade m_cur_alpha holds the start
  // value 0 until Update finishes the fade and sets it to 1.
  const bool done = !(m_time > 0) || Now() - m_start_time >= m_time;
  if (m_dest_alpha == 1) return done && m_cur_alpha == 1 ? State::Covered : State::FadingIn;
  return State::FadingOut;
}

void FadeComponent::SetUseBlack(bool black) {
  useBlack = black;
  if (!picObject) return;
  if (black) {
    picObject->SetActive(false);
  } else if (m_imagePic && m_imagePic->sprite) {
    picObject->SetActive(true);
  } else {
    picObject->SetActive(false);
    LoadPicture();
  }
}

void FadeComponent::LoadPicture() {
  // One request at a time; the flag is set before LoadIcon is called and cleared first thing in
  // the reply, so a failed load can be tried again.
  if (m_pic_loading) return;
  if (!Alive(resMgr)) resMgr = Ref<ResourceManager>(AppFacade::LiveManager<ResourceManager>(ManagerName::Resource));
  if (!Alive(resMgr)) {
    Debug::LogWarning("fade: no resource manager for the picture");
    return;
  }
  m_pic_loading = true;
  // The Ref keeps the component's memory valid until the reply; it may have been destroyed by
  // then, which the Alive check catches.
  Ref<FadeComponent> self(this);
  resMgr->LoadIcon(kPicturePath, [self](const Ref<EngineObject>& obj) {
    self->m_pic_loading = false;
    if (!Alive(self) || !self->m_imagePic) return;
    Ref<Texture2D> tex(dynamic_cast<Texture2D*>(obj.Get()));
    if (!tex) {
      // Black stays; the next picture request tries again.
      Debug::LogWarning(std::string("fade: picture ") + kPicturePath + " did not load");
      return;
    }
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    self->m_imagePic->sprite = MakeRef<Sprite>(tex->name(), tex, Rect(0, 0, w, h), Vector2(0.5f, 0.5f));
    if (auto* rt = static_cast<RectTransform*>(self->picObject->transform());
        RectTransform::Of(rt))
      rt->SetSizeDelta({w, h});
    // Black may have been chosen again during the load; the sprite is then kept for the next
    // SetUseBlack(false).
    if (!self->useBlack) {
      self->picObject->SetActive(true);
      self->SetAlpha(self->m_alpha_shown);
    }
  });
}

// ----- timed text -----

std::vector<FadeComponent::ContentElement> FadeComponent::ParseElements(std::string_view content) {
  // Lines are split at four pipes before fields are split at three, because the longer separator
  // contains the shorter. "3|||Hi|||1||||2" gives a line with time 3, content "Hi" and content
  // time 1, then a line with time 2 and nothing else. Missing fields keep their defaults.
  std::vector<ContentElement> out;
  for (std::string_view line : SplitPieces(content, "||||")) {
    const std::vector<std::string_view> fields = SplitPieces(line, "|||");
    ContentElement e;
    if (!fields.empty()) e.time = ParseTime(fields[0]);
    if (fields.size() > 1) {
      e.content.reserve(fields[1].size());
      for (size_t i = 0; i < fields[1].size(); ++i) {
        // A backslash followed by n becomes a line break; other backslashes stay as they are.
        if (fields[1][i] == '\\' && i + 1 < fields[1].size() && fields[1][i + 1] == 'n') {
          e.content += '\n';
          ++i;
        } else {
          e.content += fields[1][i];
        }
      }
    }
    if (fields.size() > 2) e.content_time = ParseTime(fields[2]);
    out.push_back(std::move(e));
  }
  return out;
}

// Writes the form ParseElements reads: time 3, content "Hi" and content time 1 become
// "3|||Hi|||1||||". The separator after the last line does no harm, as an empty piece is dropped
// on reading.
std::string FadeComponent::ElementsToString(const std::vector<ContentElement>& elements) {
  std::string out;
  for (const ContentElement& e : elements) {
    AppendTime(out, e.time);
    // A line of a time alone: an empty content between separators would read as nothing.
    if (!e.content.empty() || e.content_time != 0) {
      out += "|||";
      for (char c : e.content) {
        if (c == '\n')
          out += "\\n";
        else
          out += c;
      }
      out += "|||";
      AppendTime(out, e.content_time);
    }
    out += "||||";
  }
  return out;
}

// A set m_growing_text is the sign that text is running; StepText and ClearContent do nothing
// without it.
void FadeComponent::StartLine(int32_t index) {
  m_ele_index = index;
  m_ele_time_start = Now();
  m_growing_text = m_content;
}

void FadeComponent::SetContent(const std::string& content) {
  m_elements = ParseElements(content);
  if (!m_elements.empty()) StartLine(0);
}

// Jumps to a line of the text already parsed, and the lines after it follow as usual. A refused
// index leaves the running line alone.
void FadeComponent::SetContent(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_elements.size()) {
    Debug::LogError("fade: SetContent line " + std::to_string(index) + " of " + std::to_string(m_elements.size()) +
                    " refused");
    return;
  }
  StartLine(index);
}

// The parsed lines stay, so SetContent with an index can still start one of them.
void FadeComponent::ClearContent() {
  if (!m_growing_text) return;
  m_growing_text->text.clear();
  m_growing_text.Reset();
}

const std::string& FadeComponent::ShownText() const {
  static const std::string none;
  return m_content ? m_content->text : none;
}

void FadeComponent::StepText() {
  if (!m_growing_text) return;
  // A text replaced by one of no line has nothing left to show.
  if (static_cast<size_t>(m_ele_index) >= m_elements.size()) {
    ClearContent();
    return;
  }
  // A line's time covers its whole stay, growth included. With time 4, content time 2 and "Hello",
  // t = 1 gives a share of 0.5 and floor(2.5) = 2 characters, "He"; the full word stands from t =
  // 2 until t = 4. A content time of 0 or less shows it whole at once.
  const ContentElement& line = m_elements[static_cast<size_t>(m_ele_index)];
  const float t = Now() - m_ele_time_start;
  if (line.time > t) {
    const float share = line.content_time > 0 ? std::min(t / line.content_time, 1.f) : 1.f;
    const size_t count = static_cast<size_t>(std::floor(std::max(share, 0.f) * static_cast<float>(CharCount(line.content))));
    m_growing_text->text = Prefix(line.content, count);
    return;
  }
  // The next line is timed from now, so at most one line ends per Update, and a line with time 0
  // passes without its text being shown.
  if (static_cast<size_t>(m_ele_index) + 1 < m_elements.size())
    StartLine(m_ele_index + 1);
  else
    ClearContent();
}

void FadeComponent::Update() {
  const float a = m_time > 0 ? (Now() - m_start_time) / m_time : 1.f;
  StepText();
  if (a < 1) {
    // While a fade runs, m_cur_alpha is its start value and must not change; it becomes the target
    // only at the end.
    SetAlpha(m_cur_alpha + (m_dest_alpha - m_cur_alpha) * a);
    return;
  }
  m_cur_alpha = m_dest_alpha;
  SetAlpha(m_cur_alpha);
  // Both actions leave their members before either is called, since a callback may call FadeIn or
  // FadeOut and store a new one there. A fade-in cut short by FadeOut still has its action here,
  // and it runs before the fade-out's.
  FadeAction in = std::move(m_fadeinAction);
  m_fadeinAction = nullptr;
  FadeAction out = std::move(m_fadeoutAction);
  m_fadeoutAction = nullptr;
  if (in) in();
  if (out) out();
  // A callback may have started another fade, or left one of its own for the next check:
  // the fade goes when nothing is left to show or to call.
  const bool clear = m_fadein_count == 0 && m_dest_alpha == 0 && !(m_time > 0 && Now() - m_start_time < m_time);
  // While a FadeIn is still open the count is above 0, so a covered screen stays on and Update has
  // no reason to hide it.
  if (clear && !m_fadeinAction && !m_fadeoutAction)
    if (GameObject* go = gameObject()) go->SetActive(false);
}

const bool FadeComponent::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "fade component", OvyraEngine::ProcessState::Layer::World, FadeComponent::fadeComponent);
}  // namespace OvyraExtend
