#pragma once
// A text field the user types into; the keyboard control asks for one on the focused object.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraEngine {

class InputField final : public Behaviour {
  OVYRA_TYPE(InputField)
 public:
  std::string text;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
