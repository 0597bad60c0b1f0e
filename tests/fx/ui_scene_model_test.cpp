// Stage models: placement without a scale check, loading on the first frame, reloads, the
// black look and its exact undo, records dropped with their model, animation queueing,
// the collider and its taps through a stage camera, and the UI blocking rule.
#include "tests/fx/portrait_fixture.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/ColliderPointer.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElements.h"
#include "fx/UISceneModel.h"
#include "net/LogicManager.h"

using namespace portrait_fixture;

namespace {

// A model whose body and two parts lie on the stage camera's centre line.
const char* kStage = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Wave", "length": 0.5, "wrapMode": 1}]}}],
  "children": [
    {"name": "body", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Ombervale/Character",
      "vectors": {"_CC_LAPE": [1, 2, 3, 4], "metallic_color": [0.5, 0.25, 0.125, 1], "_CC_NMRB": [5, 6, 7, 8]}}}}]},
    {"name": "head", "position": [0, 0, -1], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]},
    {"name": "arm", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]},
    {"name": "cloak", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Legacy/Diffuse",
      "vectors": {"_CC_LAPE": [7, 7, 7, 7]}}}}]}]})";

// Drives a stage model through its whole life on top of the portrait fixture's loader. Make
// creates the model object, the next Frame puts its load request in the pending list, and Serve
// finishes that load and lets the manager deliver it, after which m->model exists. Tests that need
// bones, materials, animations or colliders therefore run these three steps in this order first.
// The loaded counter records each run of the model's loaded callback.
class Stage : public PortraitFixture {
 protected:
  void SetUp() override {
    PortraitFixture::SetUp();
    // The centre of this screen is (960, 540), the point the tap and UI tests aim at. The camera
    // stands at z -10 on the axis through the root's origin, so a cast from that point runs
    // through the middle of a model.
    Screen::SetFacts(ScreenFacts{.width = 1920, .height = 1080});
    root = GameObject::Create("UISceneRoot");
    Ref<GameObject> camGo = GameObject::Create("StageCamera");
    cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition(Vector3(0, 0, -10));
  }
  void TearDown() override { PortraitFixture::TearDown(); }
  Ref<UISceneModel> Make(uint16_t id, float scale = 1, const std::string& anim = "Idle") {
    GameObject* go = UISceneModelUitl::CreateUISceneModel(0, id, -1, -1, -1, -1, root->transform(), Vector3(0, 0, 0),
                                                          scale, anim, nullptr, 23);
    auto c = go->GetComponent<UISceneModel>();
    // Setting the callback after creation is early enough, because creating the model requests
    // nothing; the load starts in the first frame.
    c->onModelLoadedCallBack = MakeDelegate<UISceneModel::OnModelLoadedCallBack>([this] { ++loaded; });
    return c;
  }
  // Serves a load with the stage model's template.
  void Serve(uint16_t id) {
    // Id 20 is the one that gets the stage template with its bones, clips and colliders; the other
    // ids get the base fixture's template. UpdateReadyModel then hands the finished load to the
    // waiting model.
    Finish(Monster(id), id == 20 ? kStage : TemplateFor(Monster(id)));
    mgr->UpdateReadyModel();
  }
  // UI elements named `names` under the screen centre.
  void UiUnderCentre(std::vector<std::string> names) {
    Ref<GameObject> esGo = GameObject::Create("EventSystem");
    // The event system and the pointer record go into static fields of LogicManager, so they have
    // to be set up before a test asks whether UI is under the pointer.
    LogicManager::uiEventSystem = esGo->AddComponent<EventSystem>();
    LogicManager::uiPointerEventData = MakeRef<PointerEventData>();
    Ref<GameObject> canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (auto& n : names) {
      Ref<GameObject> e = GameObject::Create(n);
      auto r = e->AddComponent<RectTransform>();
      e->transform()->SetParent(canvas->transform(), false);
      // The RawImage gives the element a graphic to be hit; a bare RectTransform would not be
      // found under the pointer.
      e->AddComponent<RawImage>();
      e->transform()->SetPosition(Vector3(960, 540, 0));
    }
  }

  Ref<GameObject> root;
  Ref<Camera> cam;
  int loaded = 0;
};

TEST_F(Stage, PlacementKeepsAZeroScaleAndLoadsOnTheFirstFrame) {
  auto m = Make(5, 0);
  EXPECT_EQ(m->transform()->localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(UISceneModel::pos_y, -10);
  m->SetScale(0);
  m->SetScale(-2);
  // Creation takes a scale of 0 as given, while SetScale ignores the -2 and leaves the old value;
  // the positive 2 is applied.
  EXPECT_EQ(m->transform()->localScale(), Vector3(0, 0, 0));
  m->SetScale(2);
  EXPECT_EQ(m->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(pending.empty());
  Frame();
  EXPECT_EQ(pending.size(), 1u);
  Serve(5);
  ASSERT_TRUE(m->model);
  EXPECT_EQ(m->model->name(), "actor");
  EXPECT_EQ(m->model->transform()->parent(), m->transform());
  // The layer is the 23 that Make passes last, and it reaches the children of the loaded model
  // too.
  EXPECT_EQ(m->model->transform()->Find("body")->gameObject()->layer(), 23);
  EXPECT_EQ(loaded, 1);
}

TEST_F(Stage, BonesOnlyOnceAModelIsThere) {
  auto m = Make(20);
  // Without a loaded model there is no transform to search, so bone lookups throw.
  // ShowCommonEffect differs: it may be called this early, because it keeps the request until the
  // load.
  EXPECT_THROW(m->GetBone("head"), NullReferenceException);
  EXPECT_THROW(m->PlayEffectInBone(7, "head", nullptr), NullReferenceException);
  m->ShowCommonEffect(7, "head");
  m->CheckShowEffect();  // stored only: the load shows it
  Frame();
  Serve(20);
  ASSERT_TRUE(m->model);
  EXPECT_EQ(m->GetBone("head"), m->model->transform()->Find("head"));
  // An empty or unknown name is no error once the model is there: the lookup falls back to the
  // model's own transform.
  for (const char* none : {"", "no such bone"}) EXPECT_EQ(m->GetBone(none), m->model->transform()) << none;
}

TEST_F(Stage, ChangeShowWithTheCurrentIdsStillReloads) {
  auto m = Make(5);
  Frame();
  Serve(5);
  ASSERT_EQ(loaded, 1);
  // The ids equal those of the shown model, yet the call goes through a full reload: the callback
  // runs a second time. The old instance is given back first, which is why the path still has one
  // user at the end and not two.
  m->ChangeShow(0, 5, -1, -1, -1, -1, Vector3(0, 1, 0));
  // Served at once from the instance it just gave back.
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(m->transform()->localPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(Users(Monster(5)), 1);
}

TEST_F(Stage, BlackLookUndoesExactlyAndLeavesIncompleteMaterialsAlone) {
  auto m = Make(20);
  Frame();
  Serve(20);
  ASSERT_TRUE(m->model);
  // The template has two renderers, but only the body's material has all three properties the
  // black look changes. The cloak has just _CC_LAPE, so it gets no record and keeps its values in
  // both directions.
  ASSERT_EQ(m->materialRecords.size(), 1u);
  Material* body = m->model->transform()->Find("body")->gameObject()->GetComponent<Renderer>()->sharedMaterial();
  Material* cloak = m->model->transform()->Find("cloak")->gameObject()->GetComponent<Renderer>()->sharedMaterial();
  m->SetBRDFShader(true);
  EXPECT_EQ(body->GetVector("_CC_LAPE"), Vector4(0, 0, 0, 0));
  EXPECT_EQ(body->GetColor("metallic_color"), Color(0, 0, 0, 1));
  // Of (5, 6, 7, 8) only x survives; y, z and w become 1, -1 and 7. The old y and z cannot be
  // worked out from the black values, so the undo depends on the values recorded at load.
  EXPECT_EQ(body->GetVector("_CC_NMRB"), Vector4(5, 1, -1, 7));
  EXPECT_EQ(cloak->GetVector("_CC_LAPE"), Vector4(7, 7, 7, 7));
  EXPECT_FALSE(cloak->HasProperty("metallic_color"));
  m->SetBRDFShader(false);
  EXPECT_EQ(body->GetVector("_CC_LAPE"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(body->GetColor("metallic_color"), Color(0.5f, 0.25f, 0.125f, 1));
  EXPECT_EQ(body->GetVector("_CC_NMRB"), Vector4(5, 6, 7, 8));
  EXPECT_EQ(body->shader()->fullName(), "Ombervale/Character");  // no shader changes
}

TEST_F(Stage, RecordsOfARemovedModelAreDroppedAcrossReloads) {
  auto m = Make(20);
  Frame();
  Serve(20);
  for (int i = 0; i < 10; ++i) {
    // Each round turns the model black and then replaces it, so a record is in use when its model
    // goes. If old records stayed, ten reloads would leave eleven of them instead of one.
    m->SetBRDFShader(true);
    m->ChangeShow(0, 20, -1, -1, -1, -1, Vector3());
    Serve(20);
  }
  EXPECT_EQ(m->materialRecords.size(), 1u);
  // The reloaded model's own copy was recorded with its values as loaded.
  Material* body = m->model->transform()->Find("body")->gameObject()->GetComponent<Renderer>()->sharedMaterial();
  EXPECT_EQ(m->materialRecords.begin()->first.Get(), body);
  // The model was black at the moment of the last reload, but the new copy starts with its loaded
  // values, so the black look does not carry over.
  EXPECT_EQ(body->GetVector("_CC_LAPE"), Vector4(1, 2, 3, 4));
}

TEST_F(Stage, PlayAnimationCrossFadesAndQueuesTheDefault) {
  auto m = Make(20);
  Frame();
  Serve(20);
  auto anim = m->model->GetComponent<Animation>();
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  // The last argument asks for the default animation, the "Idle" given to Make, to be queued
  // behind the clip. Twelve frames outlast the 0.5 seconds of "Wave", which plays once, and the
  // looping "Idle" takes over.
  m->PlayAnimation("Wave", 1, true);
  EXPECT_TRUE(anim->IsPlaying("Wave"));
  EXPECT_EQ(anim->queued(), std::vector<std::string>{"Idle"});
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_FALSE(anim->IsPlaying("Wave"));
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  // Backwards from the end.
  m->PlayAnimation("Wave", -1, true);
  // At negative speed a clip that started at time 0 would have nothing left to play, so it is
  // placed at its end, normalized time 1.
  EXPECT_FLOAT_EQ(anim->State("Wave")->normalizedTime(), 1);
  errors.clear();
  m->PlayAnimation("Dance", 1, false);
  // The message joins the model's name and the clip's name without a separator: "actor" and
  // "Dance" give "actorDance".
  EXPECT_EQ(errors, std::vector<std::string>{"actorDance not found"});
}

TEST_F(Stage, TapsReachTheModelAndEveryTouchedPartInCastOrder) {
  auto m = Make(20);
  Frame();
  Serve(20);
  auto touch = MakeRef<StringList>(std::vector<std::string>{"arm", "head"});
  // The second argument names the UI elements to ignore and the third the parts that report
  // touches. The call also creates mouseComponent, so the handlers can be set only after it has
  // returned true.
  ASSERT_TRUE(m->SetCollider(cam.Get(), MakeRef<StringList>(), touch, nullptr, nullptr));
  ASSERT_TRUE(m->boxCollider);
  EXPECT_EQ(m->boxCollider->size, Vector3(1, 1, 2.3f));
  EXPECT_TRUE(cam->GetComponent<ColliderPointer>());
  int taps = 0;
  std::vector<std::string> parts;
  m->mouseComponent->OnMouseDownHandle = [&] { ++taps; };
  m->mouseComponent->OnMouseDownSubHandle = [&](const std::string& p) { parts.push_back(p); };
  m->mouseComponent->OnTap(Vector2(960, 540));
  EXPECT_EQ(taps, 1);
  // The model faces the camera: "arm" (local +z) is the nearer one.
  EXPECT_EQ(parts, (std::vector<std::string>{"arm", "head"}));
  // Through the camera, beside the parts: a press that began on the body's collider and is
  // released over it.
  parts.clear();
  taps = 0;
  // This point is 40 pixels right of the centre: it misses the parts, which are 0.5 wide, but
  // still hits the model's collider, which is 1 wide. The tap is counted and no part is reported.
  Input::InjectMousePosition(Vector3(1000, 540, 0));
  Input::InjectMouseButtonDown(0);
  // Press and release are injected in separate frames, so that the pointer sees the press first
  // and can remember where it began.
  Frame();
  Input::InjectMouseButtonUp(0);
  Frame();
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(parts.empty());
  // A press that began elsewhere is no tap.
  Input::InjectMousePosition(Vector3(10, 10, 0));
  Input::InjectMouseButtonDown(0);
  Frame();
  Input::InjectMousePosition(Vector3(1000, 540, 0));
  Input::InjectMouseButtonUp(0);
  Frame();
  EXPECT_EQ(taps, 1);
}

// A missing name list fails before anything is attached to the model or the camera.
TEST_F(Stage, SetColliderWithoutAListAttachesNothing) {
  auto m = Make(20);
  Frame();
  Serve(20);
  auto some = MakeRef<StringList>(std::vector<std::string>{"arm"});
  // Either list being null is enough to throw, whichever one it is. All three cases use the same
  // model and camera, so anything left behind by one case would also show up in the next.
  const std::pair<Ref<StringList>, Ref<StringList>> cases[] = {{some, nullptr}, {nullptr, some}, {nullptr, nullptr}};
  for (const auto& [ignore, touch] : cases) {
    EXPECT_THROW(m->SetCollider(cam.Get(), ignore, touch, nullptr, nullptr), ArgumentNullException);
    EXPECT_FALSE(m->mouseComponent);
    EXPECT_TRUE(m->model->GetComponentsInChildren<UISceneMouseComponent>(true).empty());
    EXPECT_FALSE(cam->GetComponent<ColliderPointer>());
  }
}

TEST_F(Stage, WithoutBodySetColliderInstallsNothing) {
  auto m = Make(7);
  Frame();
  Serve(7);
  ASSERT_TRUE(m->model);
  // Both lists are null here as well, yet nothing is thrown: the model without a body makes the
  // call return false before the lists matter.
  EXPECT_FALSE(m->SetCollider(cam.Get(), nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(m->mouseComponent);
  EXPECT_TRUE(m->model->GetComponentsInChildren<UISceneMouseComponent>(true).empty());
  EXPECT_FALSE(cam->GetComponent<ColliderPointer>());
}

TEST_F(Stage, UiUnderThePointerBlocksUnlessEveryElementIsIgnored) {
  auto list = [](std::vector<std::string> v) { return MakeRef<StringList>(std::move(v)); };
  UISceneMouseComponent* mc = GameObject::Create("c")->AddComponent<UISceneMouseComponent>().Get();
  // No UI under the pointer never blocks, even without an ignore list.
  mc->Init(cam.Get(), nullptr, nullptr);
  EXPECT_FALSE(mc->hasHitUI(Vector2(960, 540)));
  UiUnderCentre({"btnA", "btnB"});
  // The pointer is over two elements in every case. The order of names does not matter, but their
  // number does: three names for two elements block even though both elements are named.
  struct Case {
    const char* what;
    Ref<StringList> ignore;
    bool blocks;
  } cases[] = {
      {"no ignore list", nullptr, true},
      {"three names for two elements", list({"btnA", "btnB", "btnC"}), true},
      {"both named", list({"btnB", "btnA"}), false},
      {"one not named", list({"btnA", "other"}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mc->Init(cam.Get(), c.ignore, nullptr);
    EXPECT_EQ(mc->hasHitUI(Vector2(960, 540)), c.blocks);
  }
  // The ignore list of the last case is still set and would block at the centre; away from the
  // elements nothing is hit, so nothing blocks.
  EXPECT_FALSE(mc->hasHitUI(Vector2(10, 10)));
}

TEST_F(Stage, FacadeFailsToTheScriptOnlyWhereTheTableSaysSo) {
  // An object without a UISceneModel is used to show that the calls differ. ChangeActorShow and
  // ShowCommonEffect accept it quietly but throw on null, while PlayAnimation and GetModelGo
  // accept null and throw on the bare object.
  Ref<GameObject> bare = GameObject::Create("bare");
  UISceneModelUitl::ChangeActorShow(bare.Get(), 3, 1, 1, 0, 1, Vector3());
  UISceneModelUitl::ShowCommonEffect(bare.Get(), 1, std::string("b"));
  UISceneModelUitl::PlayAnimation(nullptr, "a", 1, false);
  UISceneModelUitl::SetDefaultAnimation(nullptr, "a");
  UISceneModelUitl::SetBRDFShader(nullptr, true);
  EXPECT_EQ(UISceneModelUitl::GetModelGo(nullptr), nullptr);
  EXPECT_THROW(UISceneModelUitl::GetModelGo(bare.Get()), Exception);
  EXPECT_THROW(UISceneModelUitl::PlayAnimation(bare.Get(), "a", 1, false), Exception);
  EXPECT_THROW(UISceneModelUitl::SetScale(bare.Get(), 1), Exception);
  EXPECT_THROW(UISceneModelUitl::SetModelRotation(bare.Get(), 1), Exception);
  EXPECT_THROW(UISceneModelUitl::SetCollider(bare.Get(), nullptr, nullptr, nullptr, nullptr, nullptr), Exception);
  // No object at all: these fail too, and the collider needs its camera object.
  EXPECT_THROW(UISceneModelUitl::ChangeActorShow(nullptr, 3, 1, 1, 0, 1, Vector3()), NullReferenceException);
  EXPECT_THROW(UISceneModelUitl::ShowCommonEffect(nullptr, 1, std::string("b")), NullReferenceException);
  // This object does have the component, so the exception below can come only from the null camera
  // object.
  auto staged = Make(0);
  EXPECT_THROW(UISceneModelUitl::SetCollider(staged->gameObject(), nullptr, MakeRef<StringList>(), MakeRef<StringList>(),
                                             nullptr, nullptr),
               NullReferenceException);
  auto m = Make(5);
  // Destruction takes effect during the next frame, not in this call, so the model still gets to
  // send its request before it goes.
  UISceneModelUitl::DestroyUISceneModel(m->gameObject());
  Frame();
  EXPECT_FALSE(Alive(m));
  // Its first frame asked for the model; the delivery is refused and the count returns.
  Serve(5);
  EXPECT_EQ(Users(Monster(5)), 0);
}

}  // namespace
