/*
 * Keeps one capture for the whole process, whatever device name is passed, and fills its clip from
 * samples handed in by code. Start creates the clip and rewinds the write position, Feed copies
 * samples in and moves that position on, and End drops the capture's hold on the clip. Reset also
 * clears the authorization count, which Start and End leave alone.
 */
#include "engine/Microphone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/core/ProcessState.h"

namespace OvyraEngine {

namespace {
struct Capture {
  Ref<AudioClip> clip;
  bool loop = false;
  int position = 0;
  bool running = false;
  int authorizations = 0;
};
Capture& State() {
  static auto* c = new Capture();
  return *c;
}
const bool kMicrophoneResetRegistered = ProcessState::OnReset("microphone", ProcessState::Layer::Engine, &Microphone::Reset);
}  // namespace

Ref<AudioClip> Microphone::Start(const std::optional<std::string>&, bool loop, int lengthSec, int frequency) {
  // Both factors must be positive: on a looping clip without samples Feed would go round for ever
  // without taking anything.
  if (lengthSec <= 0) throw ArgumentException("Length of recording must be greater than zero seconds");
  if (frequency <= 0) throw ArgumentException("Frequency of recording must be greater than zero");
  Capture& c = State();
  c.clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency, false);
  c.loop = loop;
  c.position = 0;
  c.running = true;
  return c.clip;
}

void Microphone::End(const std::optional<std::string>&) {
  Capture& c = State();
  c.running = false;
  c.clip = nullptr;
  c.position = 0;
}

bool Microphone::IsRecording(const std::optional<std::string>&) { return State().running; }

int Microphone::GetPosition(const std::optional<std::string>&) { return State().running ? State().position : 0; }

void Microphone::RequestUserAuthorization() { ++State().authorizations; }
int Microphone::AuthorizationRequests() { return State().authorizations; }

size_t Microphone::Feed(std::span<const float> samples) {
  Capture& c = State();
  if (!c.running || !c.clip) return 0;
  const int total = c.clip->samples();
  size_t taken = 0;
  while (taken < samples.size()) {
    // The wrap comes before the copy, so one call can cross the clip's end. With 10 samples in the
    // clip and the position at 8, feeding 5 writes 2 at index 8, then 3 at index 0, and leaves the
    // position at 3.
    if (c.position >= total) {
      if (!c.loop) break;
      c.position = 0;
    }
    const size_t n = std::min(samples.size() - taken, size_t(total - c.position));
    c.clip->SetData(samples.subspan(taken, n), c.position);
    c.position += int(n);
    taken += n;
  }
  // A loop filled exactly to its end reports 0, the next index to be written, rather than the
  // clip's length.
  if (c.loop && c.position >= total) c.position = 0;
  return taken;
}

std::vector<float> Microphone::Tone(int count, int frequency) {
  std::vector<float> out(size_t(std::max(count, 0)));
  const double step = 2 * 3.14159265358979323846 * 440.0 / std::max(frequency, 1);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(0.5 * std::sin(step * double(i)));
  return out;
}

void Microphone::Reset() { State() = Capture(); }

}  // namespace OvyraEngine
