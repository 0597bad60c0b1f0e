#pragma once
// A temporary part model a player hangs on one of its bones while it plays one action clip
// loaded on demand; the action starts once both the part and the clip are there.
#include <functional>
#include <string>

#include "actors/ActorKinds.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

// The empty base of the actors' animation components.
class AnimationComponent : public OvyraEngine::Behaviour {
  OVYRA_TYPE(AnimationComponent)
};

class ActorPart : public OvyraEngine::Object {
 public:
  using Callback = std::function<void()>;
  using ActionType = CustomActor::ActionType;

  void Init(Player* player, const std::string& path, const std::string& bone, const std::string& dynamicAnima,
            const std::string& animaName, float time, float cross, bool loopAnimation, Callback callBack);
  void RePlayAction(const std::string& path, const std::string& bone, const std::string& dynamicAnima,
                    const std::string& animaName, float time, float cross, bool loopAnimation, Callback callBack);
  void LoadActorPart(const std::string& path, float time, float cross, bool loopAnimation, Callback callBack);
  void StartDynamicAction(ActionType type, const std::string& actionName, float time, float cross, bool loopAnimation,
                          bool showLastFrame, Callback callBack);
  // Back under the bone of the player's current model, keeping the world position.
  void ResetParent();
  void ClearData();
  void OnDestroy();

  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  bool bDispose = false;
  std::string sBone;
  Player* oPlayer = nullptr;
  OvyraEngine::Ref<ResHelper> resHelper;
  std::string sPath;
  std::string sDynamicAnima;
  std::string sAnimaName;
  bool bPlayed = false;

  // How a part or clip bundle is loaded; the part's ResHelper when unset. The answer says
  // whether the bundle stays referenced.
  using Loader = std::function<void(ResHelper* helper, const std::string& bundle, bool clip,
                                    ResHelper::BoolAction<ResHelper::Objects> done)>;
  static inline Loader loadBundle;

 private:
  bool HasClip() const;
  void Load(const std::string& bundle, bool clip, ResHelper::BoolAction<ResHelper::Objects> done);
  bool OnPartLoaded(const ResHelper::Objects& objs);
  bool OnClipLoaded(const ResHelper::Objects& objs);
  float time_ = 0, cross_ = 0;
  bool loop_ = false;
  Callback callBack_;
};

}  // namespace OvyraExtend
