#pragma once
// What the start-up routine asks of its neighbours (scripts, analytics, loading view,
// rendering, effects, sound, actors), gathered so the routine itself reads as its steps.
#include <string>

#include "app/ServiceUploads.h"

namespace OvyraExtend {

class GameManager;
class ViewLoader;

namespace StartupServices {

// Seconds of each half of the timed notice (in and out); the start-up benchmark sets 0.
inline float noticeFadeSeconds = 2;

void Rig(RbiType mark, const std::string& value, RbiState state);
void CreateDebugger();
void DestroyDebugger();
void LoadLoadingBackground(GameManager* gm, const std::string& file, ViewLoader* view);
// Class binding and the script load on the task pool; the load's finish calls OnThreadFinish.
void StartScripts(GameManager* gm);
void ResetPreDownload(GameManager* gm);
void StartResourceNotify(GameManager* gm, ViewLoader* view);
// The join: releases the task pool and calls the scripts' global Main.
void MainStart(GameManager* gm);
void InitRichText();
void InitSoundPrefabs(GameManager* gm);
// The UI camera, the UI particles, the actor registry and the fade overlay.
void FinalInit();

}  // namespace StartupServices
}  // namespace OvyraExtend
