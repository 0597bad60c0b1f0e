// Portraits: camera heights given back, the change tests, only the latest delivery shown,
// materials restored on both paths with the destroy cache on and off, ornaments, the bone
// effect's keep rule, texture switching, and the extra model's options.
#include "tests/fx/portrait_fixture.h"

#include "engine/Camera.h"
#include "engine/ui/UIElements.h"
#include "fx/ActorShowImage.h"
#include "fx/ActorShowImageUtil.h"

using namespace portrait_fixture;

namespace {

// Takes portraits through their whole life: an image is created on a shared panel, its model
// requests wait in the fixture's pending list, Finish or FinishAll answers them, and the manager's
// update hands finished models to the image. The tests then read the image's public fields and the
// fixture's Users and Parked counts to see what is held, refused or given back. Camera heights are
// static state shared by the images, so they are reset around each test. Later tests change a live
// image through its own methods or through the static facade, which finds the component on a game
// object.
class Images : public PortraitFixture {
 protected:
  void SetUp() override {
    PortraitFixture::SetUp();
    // pos_y is static, so a height left over from an earlier test would shift the exact camera
    // positions expected here.
    ActorShowImage::ResetHeights();
    canvas = GameObject::Create("panel");
    canvas->AddComponent<RectTransform>();
  }
  void TearDown() override {
    ActorShowImage::ResetHeights();
    PortraitFixture::TearDown();
  }
  // A shared-model portrait (monster kind) of that id.
  Ref<ActorShowImage> Common(uint16_t id, Vector3 offset = Vector3(0, 0, 0)) {
    // The offset becomes the local position of the model root, not of the image itself.
    GameObject* go = ActorShowImageUtil::CreateImageCommonModel(0, id, canvas->transform(), 256, 512, offset, false);
    return go->GetComponent<ActorShowImage>();
  }
  Ref<ActorShowImage> Character(uint16_t body, uint16_t weapon, std::map<ShowType, int32_t> info = {}) {
    // The image starts out as type -1, id 3 and back 0, which are the values the change tests
    // compare against. Body and weapon are unsigned 16-bit, so a negative argument wraps before
    // the image sees it.
    GameObject* go = ActorShowImageUtil::CreateImage(3, body, weapon, 0, 0, canvas->transform(), 256, 512,
                                                     Vector3(0, 0, 0), false, 1, info, true);
    return go->GetComponent<ActorShowImage>();
  }
  static float CameraY(const Ref<ActorShowImage>& img) { return img->_camera->transform()->position().y; }
  static void Gone(const Ref<ActorShowImage>& img) {
    // Destroys at once rather than at the end of a frame, so what the image gives back can be
    // checked on the next line.
    EngineObject::DestroyImmediate(img->gameObject());
  }
  // Parent of the portraits that Common and Character create, so SetUp has to make it before
  // either is called.
  Ref<GameObject> canvas;
};

TEST_F(Images, CamerasStandApartAndDestroyedImagesGiveTheirHeightBack) {
  auto a = Common(0), b = Common(0);
  EXPECT_NEAR(CameraY(a), 1.39f, 1e-4f);
  // New heights go down in steps of 10: the first camera stands at 0 + 1.39, the second at -10 +
  // 1.39 = -8.61, and pos_y is left at -20 for the next one.
  EXPECT_NEAR(CameraY(b), -8.61f, 1e-4f);
  EXPECT_EQ(ActorShowImage::pos_y, -20);
  // The camera's set-up.
  EXPECT_TRUE(a->_camera->orthographic);
  // A half-height of 1.7 makes each view 3.4 units tall, so portraits standing 10 units apart stay
  // out of each other's picture.
  EXPECT_FLOAT_EQ(a->_camera->orthographicSize, 1.7f);
  // Only layer 5 is drawn. Models and ornaments must be moved to that layer when they arrive, or
  // they would be missing from the picture.
  EXPECT_EQ(a->_camera->cullingMask, 1 << 5);
  EXPECT_EQ(a->_camera->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_FLOAT_EQ(a->_camera->farClipPlane, 50);
  EXPECT_NEAR(a->_camera->transform()->position().z, -4.18f, 1e-4f);
  EXPECT_TRUE(a->_camera->gameObject()->IsPersistent());

  // An image destroyed before a new one: the new one takes the freed, highest height.
  Gone(a);
  auto c = Common(0);
  EXPECT_NEAR(CameraY(c), 1.39f, 1e-4f);
  auto d = Common(0);
  // No freed height is left, so this image takes a new one: -20 + 1.39 = -18.61.
  EXPECT_NEAR(CameraY(d), -18.61f, 1e-4f);
  // Live images keep distinct heights; once all are gone the base is back at the top.
  Gone(b);
  Gone(c);
  Gone(d);
  EXPECT_EQ(ActorShowImage::pos_y, 0);
  // If each round lost its height, pos_y would end at -1000 instead of 0.
  for (int i = 0; i < 100; ++i) Gone(Common(0));
  EXPECT_EQ(ActorShowImage::pos_y, 0);
}

TEST_F(Images, RawImageFillsItsParentAndShowsTheTexture) {
  auto img = Common(0);
  auto* r = dynamic_cast<RectTransform*>(img->transform());
  ASSERT_NE(r, nullptr);
  // Anchors at opposite corners stretch the image over its parent, whatever the texture's own size
  // is.
  EXPECT_EQ(r->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(r->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(img->transform()->parent(), canvas->transform());
  ASSERT_TRUE(img->rawImg);
  ASSERT_TRUE(img->rt);
  EXPECT_EQ(img->rt->width(), 256);
  EXPECT_EQ(img->rt->height(), 512);
  EXPECT_EQ(img->rt->depth(), 16);
  EXPECT_EQ(img->rt->antiAliasing(), 4);
  // The camera draws into the same texture object that the raw image displays; with two different
  // objects the panel would not show what the camera draws.
  EXPECT_EQ(img->rawImg->renderTexture.Get(), img->rt.Get());
  EXPECT_EQ(img->_camera->targetTexture.Get(), img->rt.Get());
  ASSERT_TRUE(img->rawImg->material);
  EXPECT_EQ(img->rawImg->material->shader()->fullName(), "Ombervale/UIImageRT");
  // The replacement goes to the raw image's own material, the one that puts the finished texture
  // on the panel.
  img->ChangeReplaceShader("Ombervale/CharacterShow");
  EXPECT_EQ(img->rawImg->material->shader()->fullName(), "Ombervale/CharacterShow");
  // Tree: camera -> rootContent -> model.
  EXPECT_EQ(img->rootContent->transform()->parent(), img->_camera->transform());
  EXPECT_EQ(img->modelRoot->transform()->parent(), img->rootContent->transform());
}

TEST_F(Images, TextureSwitchingActsOnceEachWay) {
  // The live count is shared by everything that takes temporary textures, so the test compares
  // against the count at its start.
  const int base = RenderTexture::LiveTemporaryCount();
  auto img = Common(0);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), base + 1);
  // Creation has already taken a texture. A second one here would overwrite the only reference to
  // the first, which could then never be released.
  img->CreateRt();
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), base + 1);
  img->DestroyRt();
  EXPECT_FALSE(img->rt);
  // The camera is switched off and the raw image cleared together with the release, so nothing
  // draws into or shows a texture that has gone back.
  EXPECT_FALSE(img->_camera->enabled());
  EXPECT_FALSE(img->rawImg->renderTexture);
  // A repeated call must release nothing; otherwise the count would drop below the starting value.
  img->DestroyRt();
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), base);
  img->CreateRt();
  Ref<RenderTexture> first = img->rt;
  img->CreateRt();
  EXPECT_EQ(img->rt.Get(), first.Get());
  EXPECT_TRUE(img->_camera->enabled());
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), base + 1);
  // Destroying an image that still has its texture must release it too, without a DestroyRt call
  // first.
  Gone(img);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), base);
}

TEST_F(Images, ChangeTestsDecideWhetherAnythingHappens) {
  // Character path: model ids are not compared; shared path: ids are.
  struct Case {
    const char* what;
    int form;  // 1: (type, id, body, weapon), 2: + back
    int32_t type;
    uint16_t id;
    int32_t body, weapon, back;
    bool reloads;
  } cases[] = {
      {"same body and weapon, other model", 1, -1, 9, 1, 1, 0, false},
      {"other body", 1, -1, 3, 2, 1, 0, true},
      {"shared: other id", 1, 0, 3, -1, -1, 0, true},
      {"shared: same kind and id", 1, -1, 3, -1, 1, 0, false},
      {"form 2: other back", 2, -1, 3, 1, 1, 7, true},
      {"form 2: negative back, same kind and id", 2, -1, 3, 1, 1, -1, false},
      {"form 2: negative back, other id", 2, -1, 4, 1, 1, -1, true},
  };
  // Each case starts from type -1, id 3, body 1, weapon 1, back 0. A negative body or back sends
  // the change down the shared path, where type and id decide: type 0 against -1 reloads, type -1
  // with id 3 does not, and id 4 does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto img = Character(1, 1);
    FinishAll();
    ASSERT_TRUE(img->model);
    if (c.form == 1)
      img->ChangeShow(c.type, c.id, c.body, c.weapon, -1.0f);
    else
      img->ChangeShow(c.type, c.id, c.body, c.weapon, c.back, -1.0f);
    // When nothing reloads, the stored ids must not move either: the first case passes id 9 and
    // model_id stays 3.
    EXPECT_EQ(img->model_id, c.reloads ? c.id : 3);
    EXPECT_EQ(img->show_id_body, c.reloads ? c.body : 1);
    EXPECT_EQ(img->show_id_back, c.reloads && c.form == 2 ? c.back : 0);
    FinishAll();
    Gone(img);
    // Settles whatever is still queued after the destruction, so that one case cannot deliver into
    // the next.
    FinishAll();
  }
}

TEST_F(Images, CommonModelChangeResetsTheOffsetAndTheBodyIdIsCutTo16Bits) {
  auto img = Common(5, Vector3(1, 2, 3));
  FinishAll();
  EXPECT_EQ(img->modelRoot->transform()->localPosition(), Vector3(1, 2, 3));
  ActorShowImageUtil::ChangeCommonModel(img->gameObject(), 0, 6);
  // Checked before the load is finished: the request itself clears the offset, not the arrival of
  // the model.
  EXPECT_EQ(img->modelRoot->transform()->localPosition(), Vector3(0, 0, 0));
  FinishAll();
  EXPECT_TRUE(img->model);
  // A shared model has no separate body, which is stored as -1.
  EXPECT_EQ(img->show_id_body, -1);

  // The raw function's ids are unsigned 16-bit: a body of -1 asks for body 65535.
  auto ch = Character(static_cast<uint16_t>(-1), 1);
  // 65535 is stored in a wider field and stays positive, so the image takes the character path
  // instead of the shared one; the load of b/body below confirms it.
  EXPECT_EQ(ch->show_id_body, 65535);
  FinishAll();
  EXPECT_TRUE(ch->model);
  EXPECT_EQ(loadsStarted["b/body"], 1);
}

TEST_F(Images, OnlyTheLatestRequestIsShownAndRefusedDeliveriesReturnToTheCache) {
  auto img = Common(5);
  ActorShowImageUtil::ChangeCommonModel(img->gameObject(), 0, 6);
  // A change does not withdraw the earlier request. Both stay queued, so the image has to
  // recognise an outdated delivery when it arrives.
  ASSERT_EQ(pending.size(), 2u);
  // The cache answers the later request first.
  Finish(Monster(6), kCombined);
  // Finish only completes the load; the model reaches the image in this update.
  mgr->UpdateReadyModel();
  ASSERT_TRUE(img->model);
  EXPECT_EQ(img->model_id, 6);
  Ref<GameObject> shown = img->model;
  Finish(Monster(5), kCharBody);
  mgr->UpdateReadyModel();
  EXPECT_EQ(img->model.Get(), shown.Get());
  // The refused model must hand back its user count, or its bundle would count as in use with no
  // image showing it.
  EXPECT_EQ(Users(Monster(5)), 0);
  EXPECT_EQ(Users(Monster(6)), 1);

  // A destroyed image refuses its delivery; the count returns.
  auto late = Common(7);
  // The image dies while its load is still open, so the delivery finds nobody to take it.
  Gone(late);
  Finish(Monster(7), kPlain);
  mgr->UpdateReadyModel();
  EXPECT_EQ(Users(Monster(7)), 0);
  // Destroying a shown one gives its model back to be parked.
  Gone(img);
  EXPECT_EQ(Users(Monster(6)), 0);
  EXPECT_EQ(Parked(Monster(6)), 1);
}

TEST_F(Images, OutdatedCharacterDeliveriesReleaseTheirParts) {
  auto img = Character(1, 1);
  // Body 2 differs from body 1, so a second assembly is requested while the first one is still
  // loading.
  img->ChangeShow(-1, 3, 2, 1, -1.0f);
  FinishAll();
  // The first assembly arrived outdated: its parts went back; the second is shown.
  ASSERT_TRUE(img->model);
  EXPECT_EQ(img->show_id_body, 2);
  // Both assemblies used the same bundles. A count of 2 here would mean that the outdated assembly
  // had kept its parts.
  EXPECT_EQ(Users("b/body"), 1);
  EXPECT_EQ(Users("b/sword"), 1);
  Gone(img);
  EXPECT_EQ(Users("b/body"), 0);
  EXPECT_EQ(Users("b/sword"), 0);
}

TEST_F(Images, PortraitShadersAndExactRestoreOnBothPathsWithTheCacheOnAndOff) {
  struct Case {
    const char* what;
    bool character;
    bool cache;
    uint16_t id;
    std::vector<std::string> shown;  // shader per renderer while shown
  } cases[] = {
      {"shared, plain renderers", false, false, 5,
       {"Ombervale/CharacterShow", "Ombervale/CharacterPBRShow", "Legacy/Diffuse"}},
      {"shared, plain renderers, destroy cache", false, true, 5,
       {"Ombervale/CharacterShow", "Ombervale/CharacterPBRShow", "Legacy/Diffuse"}},
      {"shared, combined", false, false, 6, {"Ombervale/CharacterCombineShow"}},
      {"shared, combined, destroy cache", false, true, 6, {"Ombervale/CharacterCombineShow"}},
      {"character", true, false, 0, {"Ombervale/CharacterShow", "Ombervale/CharacterPBRShow", "Legacy/Diffuse",
                                      "Ombervale/CharacterLowShow"}},
      {"character, destroy cache", true, true, 0,
       {"Ombervale/CharacterShow", "Ombervale/CharacterPBRShow", "Legacy/Diffuse", "Ombervale/CharacterLowShow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be set before the image exists and stay set until it is destroyed: it decides whether
    // the materials come back at once or in the manager's later pass.
    SetGlobal("bUseDestoryCache", c.cache);
    auto img = c.character ? Character(1, 1) : Common(c.id);
    // Record the cache's template materials as each instance arrives.
    FinishAll();
    ASSERT_TRUE(img->model);
    // The model outlives the image, because it returns to the cache. This reference allows its
    // renderers to be checked after the image is gone.
    Ref<GameObject> model = img->model;
    std::vector<Ref<Renderer>> rs = model->GetComponentsInChildren<Renderer>(true);
    std::vector<std::string> shaders;
    for (auto& r : rs) shaders.push_back(r->sharedMaterial()->shader()->fullName());
    EXPECT_EQ(shaders, c.shown);
    for (auto& r : rs) EXPECT_EQ(r->gameObject()->layer(), 5);
    // A copy, because the image that owns the list is destroyed two lines further on.
    const std::vector<Ref<Material>> old = img->old_materials;
    ASSERT_FALSE(old.empty());
    Gone(img);
    if (c.cache) {
      // Restored later, by the registry's deferred pass.
      mgr->UpdateDestoryModel();
    }
    // A combined model is drawn by one skinned renderer under the "combined" child, so a single
    // saved material is compared; other models are compared renderer by renderer, in the order
    // they were saved.
    if (model->transform()->Find("combined")) {
      auto smr = model->transform()->Find("combined")->gameObject()->GetComponent<SkinnedMeshRenderer>();
      // Compares pointers: the very same material object has to come back, not a copy that looks
      // alike. The cache hands this model out again, and the portrait's materials must not go with
      // it.
      EXPECT_EQ(smr->sharedMaterial(), old[0].Get());
      EXPECT_FALSE(smr->HasInstanceMaterial());
    } else {
      for (size_t i = 0; i < rs.size() && i < old.size(); ++i) EXPECT_EQ(rs[i]->sharedMaterial(), old[i].Get()) << i;
    }
    // Whatever scale the portrait used must not stay on a model that the cache will reuse.
    EXPECT_EQ(model->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(model->activeSelf());  // parked in the cache
    mgr->CheckUnusedCommonModel(1e6f, true);
  }
}

TEST_F(Images, MissingIdleClipIsLoggedAfterTheModelName) {
  auto img = Common(9);
  FinishAll();
  // A model without any of the idle clips is still shown; the missing animation costs no more than
  // a log entry.
  ASSERT_TRUE(img->model);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "actorShownIdle/RestIdle/Idle animation not found"), errors.end());
  auto ok = Common(5);
  FinishAll();
  // The first idle clip the model has, in the table's order.
  EXPECT_TRUE(ok->model->GetComponent<Animation>()->IsPlaying("RestIdle"));
  // The model gets a half turn about y, the same turn the aura gets in the ornament test, so that
  // both face the same way.
  EXPECT_EQ(ok->model->transform()->localEulerAngles().y, 180);
}

TEST_F(Images, OrnamentsKeepOnZeroAndGoBackWhenTheirEntryIsRemoved) {
  auto img = Character(1, 1, {{ShowType::eJianQi, 4}});
  FinishAll();
  ASSERT_TRUE(img->jianQiModel);
  Ref<GameObject> aura = img->jianQiModel;
  // Hanging under the model root, the ornament follows the scale and rotation set on that root.
  EXPECT_EQ(aura->transform()->parent(), img->modelRoot->transform());
  EXPECT_EQ(aura->transform()->localEulerAngles(), Vector3(0, 180, 0));
  EXPECT_EQ(aura->layer(), 5);
  EXPECT_EQ(Users("ab/aura"), 1);
  // 0: the existing one stays.
  img->InitShowTypeInfo({{ShowType::eJianQi, 0}});
  img->ShowJianQi();
  EXPECT_EQ(img->jianQiModel.Get(), aura.Get());
  EXPECT_TRUE(pending.empty());
  // No entry: released to the cache under the id it was loaded with.
  img->InitShowTypeInfo({});
  img->ShowJianQi();
  EXPECT_FALSE(img->jianQiModel);
  EXPECT_EQ(Users("ab/aura"), 0);
  EXPECT_EQ(Parked("ab/aura"), 1);
  // Destroying an image gives its ornaments back too.
  img->InitShowTypeInfo({{ShowType::eJianQi, 4}});
  img->ShowJianQi();
  // No load is finished in between: the parked aura is handed out again at once.
  EXPECT_TRUE(img->jianQiModel);
  Gone(img);
  EXPECT_EQ(Users("ab/aura"), 0);
}

TEST_F(Images, BoneEffectKeepsItsBoneForTheSameIdAndBonesAreFoundPreOrder) {
  auto img = Common(5);
  FinishAll();
  img->ShowCommonEffect(0, std::string("tip"));
  EXPECT_EQ(img->boneName, "");  // the current id (0): nothing at all
  // Setting the current id by hand makes the next call look like a repeat without loading an
  // effect. The new bone name is then dropped along with the rest of the call.
  img->effectId = 12;
  img->ShowCommonEffect(12, std::string("tip"));
  EXPECT_EQ(img->boneName, "");
  // Depth first, each child before its own children: hand_r/fx_a/tip before hand_r/tip.
  Transform* tip = img->GetBone("tip");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->parent()->gameObject()->name(), "fx_a");
  // An unknown or empty name falls back to the model's own transform instead of null.
  EXPECT_EQ(img->GetBone("none"), img->model->transform());
  EXPECT_EQ(img->GetBone(""), img->model->transform());
}

TEST_F(Images, BackgroundRotationBeforeTheBackgroundLoadsIsOnlyStored) {
  auto img = Common(0);
  img->SetJueseBgEffectRotation(Vector3(0, 30, 0));
  img->SeJueseBgEffectPos(Vector3(1, 1, 1));
  // No load has been finished, so the background's transform is still null and both setters have
  // to work without touching it.
  EXPECT_FALSE(img->bgEffectRtf);
  EXPECT_EQ(img->ve3BgRotation, Vector3(0, 30, 0));
  EXPECT_EQ(img->ve3BgEffectPos, Vector3(1, 1, 1));
}

TEST_F(Images, ExtraModelFollowsTheLatestIdAndRefusesTextThatIsNoId) {
  auto img = Common(5);
  FinishAll();
  // Text that is no unsigned number loads nothing, with a log.
  for (const char* bad : {"seven", "-7", "7.5", "", "99999999999"}) {
    SCOPED_TRACE(bad);
    errors.clear();
    img->SetExtraOptions(std::string(bad), std::nullopt, std::nullopt, false, false);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(errors.size(), 1u);
  }
  img->SetExtraOptions(std::string("7"), std::string("mount_pt"), std::nullopt, true, false);
  // Id 8 is requested while id 7 is still loading, so deliveries from two different bundles are on
  // their way to the same slot.
  img->SetExtraOptions(std::string("8"), std::string("mount_pt"), std::nullopt, true, false);
  // The replaced request's delivery is refused rather than parked under the newer bundle.
  Finish("ab/extra", kCharBody);
  mgr->UpdateReadyModel();
  EXPECT_FALSE(img->additionModel);
  EXPECT_EQ(Users("ab/extra"), 0);
  Finish("ab/extra2", kCharBody);
  mgr->UpdateReadyModel();
  // The accepted model gets a fixed name, hangs under the requested mount point and has its shadow
  // child switched off, as the fourth argument asked.
  ASSERT_TRUE(img->additionModel);
  EXPECT_EQ(img->additionModel->name(), "additionModel");
  EXPECT_EQ(img->additionModel->transform()->parent()->gameObject()->name(), "mount_pt");
  EXPECT_FALSE(img->additionModel->transform()->Find("shadow")->gameObject()->activeSelf());
  // The same id again: nothing more.
  img->SetExtraOptions(std::string("8"), std::nullopt, std::nullopt, false, false);
  EXPECT_TRUE(pending.empty());
  Gone(img);
  EXPECT_EQ(Users("ab/extra2"), 0);
}

TEST_F(Images, FacadeFailsToTheScriptOnlyWhereTheTableSaysSo) {
  // An existing object without the portrait component, to tell that case apart from a null object.
  Ref<GameObject> bare = GameObject::Create("bare");
  // These do nothing without a component.
  ActorShowImageUtil::ChangeCommonModel(bare.Get(), 0, 5);
  ActorShowImageUtil::ChangeActorShow(bare.Get(), 3, 1, 1);
  ActorShowImageUtil::ShowCommonEffect(bare.Get(), 1, std::string("b"));
  ActorShowImageUtil::SetModelRootVisible(bare.Get(), false);
  // Here a missing component still answers true; only a null object answers false.
  EXPECT_TRUE(ActorShowImageUtil::ShowDynamicAnimation(bare.Get(), "x"));
  EXPECT_FALSE(ActorShowImageUtil::ShowDynamicAnimation(nullptr, "x"));
  EXPECT_FALSE(ActorShowImageUtil::SetDontDesotryOnLoaded(nullptr));
  // Null gives null back, whereas an object without the component throws, as checked below.
  EXPECT_EQ(ActorShowImageUtil::GetModelGo(nullptr), nullptr);
  // These fail to the calling script.
  EXPECT_THROW(ActorShowImageUtil::SetModelRotation(bare.Get(), 1), Exception);
  EXPECT_THROW(ActorShowImageUtil::SetModelInitRotation(bare.Get(), Vector3()), Exception);
  EXPECT_THROW(ActorShowImageUtil::SetModelScale(bare.Get(), 1, 1), Exception);
  EXPECT_THROW(ActorShowImageUtil::GetModelGo(bare.Get()), Exception);
  EXPECT_THROW(ActorShowImageUtil::GetRootContentRtf(bare.Get()), Exception);
  EXPECT_THROW(ActorShowImageUtil::SeJueseBgEffectPos(bare.Get(), Vector3()), Exception);
  EXPECT_THROW(ActorShowImageUtil::SetJueseBgEffectRotation(bare.Get(), Vector3()), Exception);
  EXPECT_THROW(ActorShowImageUtil::SetDontDesotryOnLoaded(bare.Get()), Exception);
  // No object at all: the quiet ones fail as well.
  EXPECT_THROW(ActorShowImageUtil::ChangeCommonModel(nullptr, 0, 5), NullReferenceException);
  EXPECT_THROW(ActorShowImageUtil::ChangeActorShow(nullptr, 3, 1, 1), NullReferenceException);
  EXPECT_THROW(ActorShowImageUtil::ShowCommonEffect(nullptr, 1, std::string("b")), NullReferenceException);
  EXPECT_THROW(ActorShowImageUtil::SetExtraOptions(nullptr, nullptr), NullReferenceException);

  auto img = Common(0);
  ActorShowImageUtil::SetModelScale(img->gameObject(), 2, 3);
  // The two scale arguments go to x and y; z stays 1.
  EXPECT_EQ(img->modelRoot->transform()->localScale(), Vector3(2, 3, 1));
  ActorShowImageUtil::SetModelInitRotation(img->gameObject(), Vector3(10, 20, 0));
  ActorShowImageUtil::SetModelRotation(img->gameObject(), 90);
  // The given angle replaces y and is not added: starting from 20, the result is 90 and not 110.
  // The x tilt of 10 is kept.
  EXPECT_NEAR(img->modelRoot->transform()->eulerAngles().y, 90, 1e-3f);
  EXPECT_NEAR(img->modelRoot->transform()->eulerAngles().x, 10, 1e-3f);
  ActorShowImageUtil::SetModelRootVisible(img->gameObject(), false);
  EXPECT_FALSE(img->modelRoot->activeSelf());
}

}  // namespace
