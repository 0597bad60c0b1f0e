// The sample package's bundles, built from their sources by the bundle tool and opened as
// the client opens them; and the tool's refusal of sources outside the manifest's folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Collections.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIControls.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"
#include "ui/lists/LuaListBox.h"

using namespace OvyraEngine;
using OvyraExtend::PanelFloatTip;
namespace fs = std::filesystem;

namespace {

// Runs the bundle tool in a child process and returns its exit code, so a test can compare it with
// 0 or 1. A child ended by a signal gives -1 and an exec that fails gives 127, so neither can pass
// for the tool's own refusal code of 1.
int RunTool(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    // The first entry is the program's own name, as execv expects. The pointers refer to strings
    // owned by args, which stay in place until exec replaces the process.
    std::vector<char*> argv{const_cast<char*>(BUNDLEBUILD_EXE)};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    // Standard output and error go to /dev/null in the child only, so the tool's messages stay out
    // of the test log while the parent keeps its own streams.
    int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(BUNDLEBUILD_EXE, argv.data());
    // Reached only when execv returns, which means it failed. _exit leaves without running exit
    // handlers or flushing stdio buffers copied from the parent, so the child cannot carry on as a
    // second test runner.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED check first.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets its own temporary folder and starts and ends with reset process state. The tests
// build with RunTool first and load second, since the bundles exist only once the tool has run.
class BundleSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    // Only the path is composed here. The tool is given it as the place to write.
    out = tmp / "out";
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  // The built "UI/Builds/Common", with the template kinds of the engine's and the game's UI.
  Ref<AssetBundle> CommonBundle() {
    // Both sets of component kinds are registered before the bundle is loaded, so they are known
    // by the time a test instantiates one of its templates. RunTool must already have written the
    // bundle.
    RegisterUITemplateComponents();
    OvyraExtend::RegisterUIWidgetTemplateComponents();
    return AssetBundle::LoadFromFile((out / "UI" / "Builds" / "Common").string());
  }
  OvyraTest::TempDir tmp{"bundle_samples"};
  fs::path out;
};

}  // namespace

// Follows one manifest build through three bundles: a plain one, a variant of it under "tw" with
// the same asset name, and a model with its clips and sound.
TEST_F(BundleSamples, ManifestBuildsBundlesTheClientOpens) {
  ASSERT_EQ(RunTool({std::string(SAMPLES_DIR) + "/bundles/manifest.json", out.string()}), 0);
  auto ui = AssetBundle::LoadFromFile((out / "ui" / "main").string());
  ASSERT_TRUE(ui);
  // The sheet comes back as a list with the texture first and its sprites after it, so 3 entries
  // mean one texture and two sprites.
  auto sheet = ui->LoadAssetWithSubAssets("ui_atlas");
  // A fatal check, because the next lines index into the list.
  ASSERT_EQ(sheet.size(), 3u);
  EXPECT_EQ(DynamicRefCast<Texture2D>(sheet[0])->width(), 64);
  EXPECT_EQ(DynamicRefCast<Sprite>(sheet[1])->rect().width, 32);
  EXPECT_NE(ui->LoadAsset<TextAsset>("notes")->text().find("Sample"), std::string::npos);
  auto panel = ui->LoadAsset<Template>("MainPanel")->Instantiate();
  EXPECT_EQ(panel->layer(), 5);
  EXPECT_EQ(panel->transform()->childCount(), 3);
  // The script component is read back as a SerializedComponent, which keeps the script's type as a
  // name.
  EXPECT_EQ(panel->GetComponent<SerializedComponent>()->typeName, "PanelView");

  auto tw = AssetBundle::LoadFromFile((out / "tw" / "ui" / "main").string());
  ASSERT_TRUE(tw);
  // The template is read through its description here, without making a copy, to show that
  // "MainPanel" in this bundle carries its own title text.
  EXPECT_EQ(tw->LoadAsset<Template>("MainPanel")->description()["components"][0]["fields"]["title"], "主頁");

  auto hero = AssetBundle::LoadFromFile((out / "model" / "hero").string());
  ASSERT_TRUE(hero);
  auto h = hero->LoadAsset<Template>("Hero")->Instantiate();
  EXPECT_EQ(h->tag(), "Player");
  ASSERT_TRUE(h->GetComponent<Animation>());
  // Asking by type gathers the clips whatever their names are, so the count covers the whole
  // bundle.
  EXPECT_EQ(hero->LoadAllAssets(AnimationClip::StaticType()).size(), 2u);
  EXPECT_FLOAT_EQ(hero->LoadAsset<AudioClip>("hit")->length(), 0.4f);
}

// The float tips read their icons from the text sheet when the float panel is made.
TEST_F(BundleSamples, TheTextSheetHoldsEveryFloatTipSprite) {
  ASSERT_EQ(RunTool({std::string(SAMPLES_DIR) + "/bundles/manifest.json", out.string()}), 0);
  auto text = AssetBundle::LoadFromFile((out / "UI" / "Textures" / "Text").string());
  ASSERT_TRUE(text);
  // Sprites are keyed by name for the lookup below. The cast gives null for the sheet's texture,
  // which keeps it out of the map.
  std::map<std::string, Ref<Sprite>> sprites;
  for (const auto& o : text->LoadAssetWithSubAssets("Text"))
    if (auto s = DynamicRefCast<Sprite>(o)) sprites[s->name()] = s;
  // The hook stands in for the game's sprite lookup. It answers for the one bundle path only and
  // returns null for any other bundle or an unknown name. It holds sprites by reference, so it
  // must not outlive this test body.
  PanelFloatTip::getSprite = [&](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
    auto it = sprites.find(name);
    return bundle == "UI/Textures/Text" && it != sprites.end() ? it->second : nullptr;
  };
  // Capture starts before the call, so that errors logged while the tip info is set up are seen.
  OvyraTest::LogCapture log;
  PanelFloatTip::InitFloatTipInfo();
  // The hook is static and would otherwise keep a reference to the local map after the test
  // returns.
  PanelFloatTip::getSprite = nullptr;
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  EXPECT_EQ(PanelFloatTip::jingyanSpriteSize, Vector2(40, 16));
  EXPECT_EQ(PanelFloatTip::passiveSkillSize["Passiveskill4"], Vector2(52, 26));
}

// Every style's digits and signs are in the number sheet, and the tip's template carries
// its parts and the state of every kind.
TEST_F(BundleSamples, TheNumberSheetAndTheTipTemplateHoldWhatTheyAreAskedFor) {
  ASSERT_EQ(RunTool({std::string(SAMPLES_DIR) + "/bundles/manifest.json", out.string()}), 0);
  auto nums = AssetBundle::LoadFromFile((out / "UI" / "Textures" / "Nums").string());
  ASSERT_TRUE(nums);
  // A set keeps one entry per name, so a duplicated sprite name would lower the count below.
  std::set<std::string> names;
  for (const auto& o : nums->LoadAssetWithSubAssets("Nums"))
    if (auto sp = DynamicRefCast<Sprite>(o)) names.insert(sp->name());
  // 16 styles with ten digits and two signs each make 16 * 12 = 192 names.
  EXPECT_EQ(names.size(), 16u * 12u);
  // Names are the style, an underscore and the character, from "0_0" to "15_-". The count above
  // covers the full number of names, and this loop samples five of the twelve characters in each
  // style.
  for (int style = 0; style < 16; ++style)
    for (const char* c : {"0", "5", "9", "+", "-"})
      EXPECT_TRUE(names.count(std::to_string(style) + "_" + c)) << style << c;
  auto shared = AssetBundle::LoadFromFile((out / "UI" / "Textures" / "Shared2").string());
  ASSERT_TRUE(shared);
  std::set<std::string> bars;
  for (const auto& o : shared->LoadAssetWithSubAssets("Shared2"))
    if (auto sp = DynamicRefCast<Sprite>(o)) bars.insert(sp->name());
  // The loop names each missing bar in its message, so one run reports them all.
  for (const char* b : {"hpBar1", "hpBar2", "hpBar3", "hpBar4"}) EXPECT_TRUE(bars.count(b)) << b;

  auto common = CommonBundle();
  ASSERT_TRUE(common);
  Ref<Template> tip = common->LoadAsset<Template>("PanelFloatTip");
  ASSERT_TRUE(tip);
  Ref<GameObject> copy = tip->Instantiate();
  // Find walks the slash-separated path from the copy's root, so renaming or moving either object
  // in the template breaks the lookup.
  Transform* text = copy->transform()->Find("ImgIcon/TextDesc");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->gameObject()->GetComponent<OvyraExtend::UIGradient>());
  EXPECT_TRUE(copy->transform()->Find("ImgIcon")->gameObject()->GetComponent<Image>());
  Ref<Animator> anim = copy->GetComponent<Animator>();
  ASSERT_TRUE(anim);
  // Covers the values 0 to 12, thirteen kinds, on animator layer 0. The upper bound is written by
  // hand, so a kind numbered above 12 is not checked until it is raised.
  for (int t = 0; t <= 12; ++t)
    EXPECT_TRUE(anim->HasState(0, PanelFloatTip::StateName(static_cast<OvyraExtend::FloatTipType>(t)))) << t;
  EXPECT_TRUE(copy->GetComponent<CanvasGroup>());
  // The head title's children, each with what its part needs.
  Ref<Template> title = common->LoadAsset<Template>("HeadTitleComp");
  ASSERT_TRUE(title);
  Ref<GameObject> head = title->Instantiate();
  // Each slider needs its own component and also an image at "Fill Area/Fill" beneath it. The
  // lookups are fatal checks because their results are dereferenced on the next line.
  for (const char* slider : {"Images/HpBar", "Images/oHuDunBarGo/oHuDunBar", "Images/oCastProgress"}) {
    Transform* s = head->transform()->Find(slider);
    ASSERT_TRUE(s) << slider;
    EXPECT_TRUE(s->gameObject()->GetComponent<Slider>()) << slider;
    ASSERT_TRUE(s->Find("Fill Area/Fill")) << slider;
    EXPECT_TRUE(s->Find("Fill Area/Fill")->gameObject()->GetComponent<Image>()) << slider;
  }
  for (const char* image : {"Images/oImgAnger", "Images/oTouxianImg", "Images/oOtherImg"}) {
    ASSERT_TRUE(head->transform()->Find(image)) << image;
    EXPECT_TRUE(head->transform()->Find(image)->gameObject()->GetComponent<Image>()) << image;
  }
  for (const char* label : {"Labels/LblName", "Labels/UnionName", "Labels/txtCelebrityName", "Labels/oTextAnger"}) {
    ASSERT_TRUE(head->transform()->Find(label)) << label;
    EXPECT_TRUE(head->transform()->Find(label)->gameObject()->GetComponent<Text>()) << label;
  }
  EXPECT_TRUE(head->transform()->Find("Labels/txtCelebrityName")->gameObject()->GetComponent<OvyraExtend::UIGradient>());
  // Only the object itself is required here, with no component on it.
  EXPECT_TRUE(head->transform()->Find("Effects/oTitleEffectGrp"));
}

// The list view: a scroll view over a script list whose one cell is found once the copy is
// built and stays hidden; every item the list makes is a copy of it.
TEST_F(BundleSamples, TheListViewMakesItsItemsFromItsOneCell) {
  ASSERT_EQ(RunTool({std::string(SAMPLES_DIR) + "/bundles/manifest.json", out.string()}), 0);
  auto common = CommonBundle();
  ASSERT_TRUE(common);
  Ref<Template> view = common->LoadAsset<Template>("ListView");
  ASSERT_TRUE(view);
  Ref<GameObject> copy = view->Instantiate();
  Transform* content = copy->transform()->Find("Content");
  ASSERT_TRUE(content);
  Ref<ScrollRect> scroll = copy->GetComponent<ScrollRect>();
  ASSERT_TRUE(scroll);
  // The scroll view must move the same object that carries the list. Both sides are compared as
  // Transform pointers, so this is identity and not equal content.
  EXPECT_EQ(static_cast<Transform*>(scroll->content.Get()), content);
  EXPECT_FALSE(scroll->horizontal);
  Ref<OvyraExtend::LuaListBox> list = content->gameObject()->GetComponent<OvyraExtend::LuaListBox>();
  ASSERT_TRUE(list);
  // The cell reference is filled in while the copy is built, so it must be live before any frame
  // has run.
  ASSERT_TRUE(Alive(list->m_Cell));
  EXPECT_EQ(list->m_Cell->gameObject()->name(), "Cell");
  EXPECT_FALSE(list->m_Cell->gameObject()->activeSelf());

  Engine::Frame(0.02f);
  // The page size is set before the data, and the item count below is checked against the same 8.
  list->SetPage(8, 1);
  Ref<ObjectList> data = MakeRef<ObjectList>();
  // Each number is boxed as an int32_t, since the list takes objects of any type.
  for (int i = 0; i < 20; ++i) data->items.push_back(Box(int32_t{i}));
  list->Data(data);
  // Items are made over several frames, and bStartItem stays set until that is finished. The limit
  // of 60 frames, 1.2 seconds of engine time, keeps a list that never finishes from hanging the
  // test; the next check then reports it.
  for (int k = 0; k < 60 && list->bStartItem; ++k) Engine::Frame(0.02f);
  EXPECT_FALSE(list->bStartItem);
  // At least one page of items is required, not one for each of the 20 data entries.
  ASSERT_GE(list->m_InstantiateItems.size(), 8u);
  for (const Ref<RectTransform>& item : list->m_InstantiateItems) {
    EXPECT_EQ(item->sizeDelta(), Vector2(400, 40));
    EXPECT_TRUE(item->gameObject()->GetComponent<OvyraExtend::LuaListItem>());
  }
  // Making the items must leave the source cell itself hidden.
  EXPECT_FALSE(list->m_Cell->gameObject()->activeSelf());
  // Clears the engine after the frames run here, which no other test in the fixture does.
  Engine::Reset();
}

// The shadow cameras' fade: a template whose raw image shows the bundle's own picture.
TEST_F(BundleSamples, TheShadowFadeShowsItsOwnPicture) {
  RegisterUITemplateComponents();
  ASSERT_EQ(RunTool({std::string(SAMPLES_DIR) + "/bundles/manifest.json", out.string()}), 0);
  auto common = AssetBundle::LoadFromFile((out / "Props/Prefabs/Scene/_Common").string());
  ASSERT_TRUE(common);
  Ref<Template> fade = common->LoadAsset<Template>("ShadowFade");
  ASSERT_TRUE(fade);
  // Unloading with false drops the bundle but keeps what was loaded from it. Doing so before
  // Instantiate shows that the template holds its picture itself and does not go back to the
  // bundle for it.
  common->Unload(false);
  Ref<GameObject> copy = fade->Instantiate();
  // The true argument includes inactive children in the search.
  Ref<RawImage> img = copy->GetComponentInChildren<RawImage>(true);
  ASSERT_TRUE(img && img->texture);
  EXPECT_EQ(img->texture->name(), "shadow_fade");
  EXPECT_EQ(img->texture->width(), 64);
}

// The first half packs a whole source folder into a single file without a manifest. The second
// half feeds the tool manifests it must refuse and checks that nothing was written.
TEST_F(BundleSamples, FolderFormAndRefusedSources) {
  ASSERT_EQ(RunTool({"--folder", std::string(SAMPLES_DIR) + "/bundles/src", (out / "all.ab").string()}), 0);
  auto all = AssetBundle::LoadFromFile((out / "all.ab").string());
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->LoadAsset<Template>("hero"));
  EXPECT_TRUE(all->LoadAsset<Texture2D>("ui_atlas"));
  EXPECT_TRUE(all->LoadAsset<TextAsset>("notes"));

  // The stream below can create a file but not its folder.
  fs::create_directories(out / "m");
  // One refused manifest. The cases cover sources outside the manifest's folder, an output outside
  // the target folder, a malformed template, an unknown kind, a texture the bundle does not have,
  // and JSON that is not an object.
  struct Case {
    // Shown by SCOPED_TRACE, since all cases fail at the same line.
    const char* what;
    std::string manifest;
  } cases[] = {
      {"parent step", R"({"bundles":[{"output":"x","assets":[{"name":"a","kind":"text","file":"../secret"}]}]})"},
      {"absolute", R"({"bundles":[{"output":"x","assets":[{"name":"a","kind":"text","file":"/etc/hostname"}]}]})"},
      {"output outside", R"({"bundles":[{"output":"../x","assets":[]}]})"},
      {"bad template", R"({"bundles":[{"output":"x","assets":[{"name":"t","kind":"template","template":[1]}]}]})"},
      {"unknown kind", R"({"bundles":[{"output":"x","assets":[{"name":"t","kind":"mesh","file":"a"}]}]})"},
      {"texture of no bundle",
       R"({"bundles":[{"output":"x","assets":[{"name":"t","kind":"template","template":)"
       R"({"components":[{"type":"RawImage","fields":{"texture":"none"}}]}}]}]})"},
      {"not a manifest", R"([1,2,3])"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool reads it. Opening it also truncates the previous case's manifest.
    std::ofstream(out / "m" / "manifest.json") << c.manifest;
    // Exactly 1 is expected, so a crash (-1) or a tool that could not be started (127) does not
    // count as a refusal.
    EXPECT_EQ(RunTool({(out / "m" / "manifest.json").string(), (out / "o").string()}), 1);
  }
  // With the target folder out/o, the output "../x" would land at out/x, which is why this path is
  // checked as well as out/o/x.
  EXPECT_FALSE(fs::exists(out / "x"));
  EXPECT_FALSE(fs::exists(out / "o" / "x"));
}
