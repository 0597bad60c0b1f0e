/*
 * Assembles a display model in two stages: it first collects one template per table row through
 * the caller's loader, then copies the body and hangs copies of the other parts on it. The
 * callbacks of one request share a Job, which reports once, on the first failure or when the last
 * slot is filled. Slot i of the templates belongs to row i, with the body at 0. The Job has no
 * lock, so its callbacks must not run at the same time.
 */
#include "actors/ActorShowLoader.h"

#include <memory>

#include "actors/ActorShowTables.h"
#include "framework/DataManager.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Must accept exactly the types Copy can instantiate, or a template could pass loading and then
// yield no model.
bool IsTemplate(Object* o) { return dynamic_cast<Template*>(o) || dynamic_cast<GameObject*>(o); }

Ref<GameObject> Copy(Object* o) {
  if (auto* t = dynamic_cast<Template*>(o)) return t->Instantiate(nullptr);
  if (auto* g = dynamic_cast<GameObject*>(o)) return EngineObject::Instantiate(g, nullptr, false);
  return nullptr;
}

Ref<GameObject> HangCopy(Object* tmpl, Transform* parent) {
  Ref<GameObject> c = Copy(tmpl);
  if (!c) return nullptr;
  c->transform()->SetParent(parent, false);
  // Set after parenting, so the values are relative to the bone and any offset, turn or scale of
  // the template is dropped.
  c->transform()->SetLocalPosition(Vector3(0, 0, 0));
  c->transform()->SetLocalRotation(Quaternion::identity());
  c->transform()->SetLocalScale(Vector3(1, 1, 1));
  c->SetName("mesh");
  return c;
}

struct Job {
  ActorShowLoader::Rows datas;
  ActorShowLoader::Shows shows;
  size_t missing = 0;
  bool ended = false;
  ActorShowLoader::ShowsFinish finish;
  void End(bool ok) {
    // Marked as ended, with the callback taken out, before anything is called: a late or nested
    // answer then finds the job closed, and finish cannot run twice. On failure the rows are still
    // passed, but no templates.
    ended = true;
    auto done = std::move(finish);
    finish = nullptr;
    if (!done) return;
    if (ok)
      done(shows, datas);
    else
      done({}, datas);
  }
};
}  // namespace

bool ActorShowLoader::LoadActorShow(uint16_t model_id, uint16_t show_id_body, uint16_t show_id_weapon, Finish finish,
                                    ABLoadFunc loadFunc) {
  auto* p = DataManager::actorShowDataProvider;
  if (!p) return false;
  auto bodys = p->GetActorShowData(model_id, CommonModelType::Body, show_id_body);
  auto weapons = p->GetActorShowData(model_id, CommonModelType::Weapon, show_id_weapon);
  // On this path finish is never called. After a true return the outcome comes through finish,
  // possibly before this method has returned.
  if (!bodys || !weapons) return false;
  LoadActorShowInternal(
      *bodys, *weapons,
      [model_id, finish](const Shows& shows, const Rows& datas) {
        if (shows.empty()) {
          if (finish) finish(nullptr);
          return;
        }
        std::vector<Ref<GameObject>> attached;
        Ref<GameObject> model = AttachWeapons(model_id, shows, datas, attached);
        // The model reference is held here only until the lambda ends, and the answer of finish is
        // ignored.
        if (finish) finish(model.Get());
      },
      std::move(loadFunc));
  return true;
}

void ActorShowLoader::LoadActorShowInternal(const Rows& bodys, const Rows& weapons, ShowsFinish finish,
                                            ABLoadFunc loadFunc) {
  auto job = std::make_shared<Job>();
  job->finish = std::move(finish);
  // Only the first body row is used, which fixes the body at slot 0 and the weapons from slot 1
  // on.
  if (!bodys.empty()) job->datas.push_back(bodys.front());
  job->datas.insert(job->datas.end(), weapons.begin(), weapons.end());
  if (bodys.empty() || !loadFunc) {
    Debug::LogError(bodys.empty() ? "ActorShowLoader: no body row" : "ActorShowLoader: no bundle loader");
    job->End(false);
    return;
  }
  job->shows.resize(job->datas.size());
  // The full count is set before the first request, since a loader may answer at once. Counting up
  // inside the loop would reach zero after the first part.
  job->missing = job->datas.size();
  for (size_t i = 0; i < job->datas.size() && !job->ended; ++i) {
    const ActorShowData* row = job->datas[i];
    std::string bundle = row->AssetBundle, asset = row->Mesh;
    auto done = [job, i, bundle, asset](const Objects& objs) {
      if (job->ended) return false;  // the assembly gave up: nothing more is kept
      Object* first = objs && objs->Length() > 0 ? objs->GetValue(0).Get() : nullptr;
      if (!first || !IsTemplate(first)) {
        // A slot without a template would keep the assembly waiting for ever.
        Debug::LogError(Format("ActorShowLoader: {0} {1} gave no model template", bundle, asset));
        job->End(false);
        return false;
      }
      // A repeated answer for a filled slot is not counted again. With three rows answered in the
      // order 2, 0, 1, missing goes 3, 2, 1, 0 and the job ends on slot 1.
      if (!job->shows[i]) {
        job->shows[i] = Ref<Object>(first);
        if (--job->missing == 0) job->End(true);
      }
      return true;
    };
    auto fail = [job, bundle, asset](const std::string&, const std::string&) {
      if (job->ended) return;
      Debug::LogError(Format("ActorShowLoader: {0} {1} failed to load", bundle, asset));
      job->End(false);
    };
    loadFunc(bundle, asset, done, fail);
  }
}

Ref<GameObject> ActorShowLoader::AttachWeapons(uint16_t model_id, const Shows& shows, const Rows& datas,
                                               std::vector<Ref<GameObject>>& weapons) {
  if (shows.empty()) return nullptr;
  Ref<GameObject> root = Copy(shows[0].Get());
  if (!root) return nullptr;
  auto* p = DataManager::actorModelDataProvider;
  const ActorModelData* model = p ? p->GetActorModelInfo(model_id) : nullptr;
  if (!model) {
    Debug::LogError(Format("ActorShowLoader: model {0} has no model row; nothing is hung on it", model_id));
    // A model without a row still shows its bare body.
    return root;
  }
  const auto& w0 = model->weapon_0_attach;
  const auto& w1 = model->weapon_1_attach;
  std::vector<std::string> back;
  if (!model->Back.empty()) back.push_back(model->Back);
  // Templates are picked by position: with four slots, 1 goes to the first weapon's bones, 2 to
  // the second's and 3, the last, to the back.
  Object* t0 = !w0.empty() && shows.size() >= 2 ? shows[1].Get() : nullptr;
  Object* t1 = !w1.empty() && shows.size() >= 3 ? shows[2].Get() : nullptr;
  Object* tb = !back.empty() ? shows.back().Get() : nullptr;
  if (!w0.empty() || !w1.empty() || !back.empty()) {
    for (auto& t : root->GetComponentsInChildren<Transform>(false)) {
      const std::string& n = t->gameObject()->name();
      // Bones are matched by exact name, and each match gets its own copy, so a weapon with two
      // named bones can hang on both.
      auto hang = [&](const std::vector<std::string>& names, Object* tmpl) {
        for (const std::string& b : names)
          if (n == b && tmpl)
            if (auto c = HangCopy(tmpl, t.Get())) weapons.push_back(c);
      };
      hang(w0, t0);
      hang(w1, t1);
      hang(back, tb);
    }
  }
  // Starts at 1 to pass over the body. Animated parts go under the root whether or not a bone was
  // named for them.
  for (size_t i = 1; i < datas.size() && i < shows.size(); ++i)
    if (datas[i]->IsAnim)
      if (auto c = HangCopy(shows[i].Get(), root->transform())) weapons.push_back(c);
  return root;
}

}  // namespace OvyraExtend
