#pragma once
// Process-wide state put back in one call: every owner of static state registers its reset
// once, next to the state, under the layer it lives in; ResetAll runs them for a test or an
// in-process restart, upper layers first (their state refers to the layers below, never the
// other way round), and inside one layer the latest registered first. The scene's objects
// are destroyed first of all and again at the engine's turn (a reset may make objects).
//
//   static const bool kResetRegistered =
//       ProcessState::OnReset("scene manager", ProcessState::Layer::Engine, &SceneManager::Reset);
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace OvyraEngine {

class ProcessState {
 public:
  // The tree's layers, bottom up. Scene comes last: the scene's objects carry components of
  // every layer (managers, their threads), so they end before any layer's statics go.
  enum class Layer : int { Core, Engine, Native, Interop, Bridge, Framework, Services, World, ScriptApi, App, Scene };

  // Registers a reset; the same name again replaces the earlier one in place. Answers true,
  // so that a registration can initialise a static at namespace scope.
  static bool OnReset(std::string_view name, Layer layer, std::function<void()> reset);
  // Registers a reset that puts the given statics back to the values they hold now: called
  // at namespace scope beside them, that is their initial values, so the defaults stay
  // written once, in the declarations.
  template <class... T>
  static bool KeepDefaults(std::string_view name, Layer layer, T&... values) {
    return OnReset(name, layer, [where = std::tuple<T*...>(&values...), defaults = std::tuple<T...>(values...)] {
      PutBack(where, defaults, std::index_sequence_for<T...>{});
    });
  }
  // Runs every registered reset in order (upper layers first). A reset that throws is
  // logged as an error and the others still run.
  static void ResetAll();
  // The names in the order ResetAll runs them.
  static std::vector<std::string> Names();

 private:
  template <class W, class D, size_t... I>
  static void PutBack(const W& where, const D& defaults, std::index_sequence<I...>) {
    ((*std::get<I>(where) = std::get<I>(defaults)), ...);
  }
};

}  // namespace OvyraEngine
