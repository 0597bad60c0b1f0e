#pragma once
// The fallback message box of the start-up screens (before the scripts run): a title, a
// text and two buttons. Built from the built-in template "MsgBox" under "Canvas"; when the
// build carries no such template the same layout is made in code, so a failure is never
// left without a box. The box is also written to the log, the only screen a headless run has.
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/core/Object.h"

namespace OvyraEngine {
class Button;
class Text;
}  // namespace OvyraEngine

namespace OvyraExtend {

class MsgBox final : public OvyraEngine::Object {
 public:
  using Action = std::function<void()>;

  MsgBox() = default;
  ~MsgBox() override;

  void Setup(const std::string& title, const std::string& text, const std::string& okText,
             const std::string& cancelText, Action okAction, Action cancelAction);
  // Waits frame by frame until a button was clicked. The caller keeps the box alive.
  OvyraEngine::Routine Update();
  // Destroys the box's scene object when it still exists.
  void Discard();

  bool clicked() const { return state_->clicked; }
  OvyraEngine::GameObject* gameObject() const { return go_.Get(); }
  // The parts, for callers and tests (null before Setup or after Discard).
  OvyraEngine::Button* okButton() const;
  OvyraEngine::Button* cancelButton() const;
  std::string title() const;
  std::string text() const;

 private:
  struct State {
    bool clicked = false;
    bool okDone = false;
    bool cancelDone = false;
  };
  OvyraEngine::Ref<OvyraEngine::GameObject> go_;
  // Shared with the button listeners, which may outlive this object.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace OvyraExtend
