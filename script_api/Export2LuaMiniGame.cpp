// The crowd-battle mini-game's two raw script functions (entries of "GlobalExport").
#include "control/MiniHumanControl.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

namespace {

using OvyraEngine::GameObject;
using OvyraEngine::Ref;

// The script's slot order; the big-soldier interval comes 20th here but is the game's 13th.
bool StartMiniGame(Ref<Korvalith::LuaFunction> funcResult, int32_t nSceneId, uint16_t nOurTank, uint16_t nOurMinModel,
                   uint16_t nOurBigModel, float nMyCreateCD, uint16_t nCreateNumPerStep, uint16_t nEnemeyTank,
                   uint16_t nEnemeyMinModel, uint16_t nEnemeyBigModel, float eEnemyCreteCD,
                   uint16_t nEnemyCreateNumPerStep, uint32_t nWinScore, uint32_t nFailScore, uint32_t nSpeed,
                   uint32_t nSize, uint32_t nBigHumanScore, GameObject* oEnemyObj, GameObject* oMyObj,
                   uint16_t nEnemyBigCreteCD, uint16_t nCreateBigHumanCond, uint32_t nSpeedEnemy) {
  // The arguments are passed by position, and nEnemyBigCreteCD moves up to stand before nWinScore.
  // The numeric types convert into each other silently, so a swapped pair would still compile;
  // check both lists slot by slot when changing either.
  MiniHumanControl::InitMiniHumanGame(std::move(funcResult), nSceneId, nOurTank, nOurMinModel, nOurBigModel, nMyCreateCD,
                                      nCreateNumPerStep, nEnemeyTank, nEnemeyMinModel, nEnemeyBigModel, eEnemyCreteCD,
                                      nEnemyCreateNumPerStep, nEnemyBigCreteCD, nWinScore, nFailScore, nSpeed, nSize,
                                      nBigHumanScore, oEnemyObj, oMyObj, nCreateBigHumanCond, nSpeedEnemy);
  // Constant: it tells the script that the call went through, not how the game started. The state
  // function below answers the same way.
  return true;
}

bool SetMiniGameState(int32_t state) {
  MiniHumanControl::SetMiniHumanGameState(state);
  return true;
}

}  // namespace

int32_t Export2Lua::StartMiniGameInner(lua_State* L) {
  // The function is a template argument, so the parameter list of StartMiniGame is what the script
  // has to pass. Adding or moving a parameter there changes the script's call as well.
  return Korvalith::Kit::detail::StaticAs<&StartMiniGame, Korvalith::Kit::Form::Raising>(L);
}

int32_t Export2Lua::SetMiniGameInnerState(lua_State* L) {
  // Bound in the same way, with the one integer state as its argument.
  return Korvalith::Kit::detail::StaticAs<&SetMiniGameState, Korvalith::Kit::Form::Raising>(L);
}

}  // namespace OvyraExtend
