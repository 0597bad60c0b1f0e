/*
 * Copies a text field by making a fresh one and carrying its text over.
 */
#include "engine/ui/InputField.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(InputField, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

Ref<Component> InputField::Clone() const {
  Ref<InputField> c(new InputField());
  c->text = text;
  return c;
}

}  // namespace OvyraEngine
