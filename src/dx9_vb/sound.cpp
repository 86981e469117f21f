// The flat sound functions: the handle table of devices and buffers. Each buffer handle names
// one voice of its device's mixer; the device plays through SDL audio, stays silent when no
// audio device opens, or captures for tests.
#include "dx9_vb/sound.h"

#include <map>
#include <memory>

#include "dx9_vb/sound_capture.h"
#include "dx9_vb/sound_mixer.h"
#include "dx9_vb/sound_output.h"

namespace dx9 {

namespace {

struct Device {
  std::shared_ptr<sound::Mixer> mixer;
  std::unique_ptr<sound::SdlOutput> output;  // null: silent or capturing
  bool capture = false;
};

struct Handles {
  std::uint32_t next = 1;
  bool capture = false;
  std::map<std::uint32_t, Device> devices;
  std::map<std::uint32_t, std::shared_ptr<sound::Mixer>> buffers;
};

Handles& State() {
  static auto* state = new Handles;
  return *state;
}

sound::Mixer* DeviceMixer(std::uint32_t ds) {
  auto it = State().devices.find(ds);
  return it == State().devices.end() ? nullptr : it->second.mixer.get();
}

sound::Mixer* BufferMixer(std::uint32_t dsb) {
  auto it = State().buffers.find(dsb);
  return it == State().buffers.end() ? nullptr : it->second.get();
}

// Runs a voice operation on the buffer's mixer; DSERR_INVALIDPARAM for an unknown handle.
template <typename Operation>
std::int32_t OnVoice(std::uint32_t dsb, Operation operation) {
  sound::Mixer* mixer = BufferMixer(dsb);
  return mixer == nullptr ? DSERR_INVALIDPARAM : operation(*mixer);
}

}  // namespace

void ds_Create(std::uint32_t* out) {
  if (out == nullptr) return;
  Device device;
  device.mixer = std::make_shared<sound::Mixer>();
  device.capture = State().capture;
  if (!device.capture) device.output = sound::SdlOutput::Open(device.mixer);
  *out = State().next++;
  State().devices.emplace(*out, std::move(device));
}

std::int32_t ds_SetCooperativeLevel(std::uint32_t ds, platform::HWND, std::int32_t level) {
  // Output is shared with other programs at every level; only the arguments are checked.
  if (DeviceMixer(ds) == nullptr || level < DSSCL_NORMAL || level > 4) return DSERR_INVALIDPARAM;
  return DS_OK;
}

void ds_CreateSoundBuffer(std::uint32_t ds, std::int32_t channels, std::int32_t bitsPerSample,
                          std::int32_t samplesPerSecond, std::int32_t bytes, std::uint32_t flags,
                          std::uint32_t* out) {
  if (out == nullptr) return;
  *out = 0;
  auto it = State().devices.find(ds);
  if (it == State().devices.end()) return;
  std::uint32_t id = State().next;
  if (!it->second.mixer->Create(id, channels, bitsPerSample, samplesPerSecond, bytes, flags))
    return;
  State().next++;
  State().buffers.emplace(id, it->second.mixer);
  *out = id;
}

void ds_DuplicateSoundBuffer(std::uint32_t ds, std::uint32_t buffer, std::uint32_t* out) {
  if (out == nullptr) return;
  *out = 0;
  auto it = State().devices.find(ds);
  if (it == State().devices.end() || BufferMixer(buffer) != it->second.mixer.get()) return;
  std::uint32_t id = State().next;
  if (!it->second.mixer->Duplicate(buffer, id)) return;
  State().next++;
  State().buffers.emplace(id, it->second.mixer);
  *out = id;
}

void ds_Release(std::uint32_t ds) {
  // Closing the output stops the audio thread; buffers still held keep their mixer, silent.
  State().devices.erase(ds);
}

std::int32_t dsb_Play(std::uint32_t dsb, std::uint32_t flags) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.Play(dsb, flags); });
}

std::int32_t dsb_Stop(std::uint32_t dsb) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.Stop(dsb); });
}

std::int32_t dsb_SetVolume(std::uint32_t dsb, std::int32_t hundredthsOfDecibel) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.SetVolume(dsb, hundredthsOfDecibel); });
}

std::int32_t dsb_SetPan(std::uint32_t dsb, std::int32_t pan) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.SetPan(dsb, pan); });
}

std::int32_t dsb_SetFrequency(std::uint32_t dsb, std::int32_t samplesPerSecond) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.SetFrequency(dsb, samplesPerSecond); });
}

std::int32_t dsb_SetCurrentPosition(std::uint32_t dsb, std::int32_t byteOffset) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.SetCurrentPosition(dsb, byteOffset); });
}

std::int32_t dsb_GetVolume(std::uint32_t dsb, std::int32_t* out) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.GetVolume(dsb, out); });
}

std::int32_t dsb_GetPan(std::uint32_t dsb, std::int32_t* out) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.GetPan(dsb, out); });
}

std::int32_t dsb_GetFrequency(std::uint32_t dsb, std::int32_t* out) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.GetFrequency(dsb, out); });
}

std::int32_t dsb_GetCurrentPosition(std::uint32_t dsb, std::int32_t* out) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.GetCurrentPosition(dsb, out); });
}

std::int32_t dsb_GetStatus(std::uint32_t dsb, std::uint32_t* out) {
  return OnVoice(dsb, [&](sound::Mixer& m) { return m.GetStatus(dsb, out); });
}

std::int32_t dsb_SetData(std::uint32_t dsb, std::int32_t offset, std::int32_t bytes,
                         const void* source) {
  sound::Mixer* mixer = BufferMixer(dsb);
  return mixer == nullptr ? 0 : mixer->SetData(dsb, offset, bytes, source);
}

std::int32_t dsb_GetData(std::uint32_t dsb, std::int32_t offset, std::int32_t bytes, void* target) {
  sound::Mixer* mixer = BufferMixer(dsb);
  return mixer == nullptr ? 0 : mixer->GetData(dsb, offset, bytes, target);
}

void dsb_Release(std::uint32_t dsb) {
  auto it = State().buffers.find(dsb);
  if (it == State().buffers.end()) return;
  it->second->Remove(dsb);
  State().buffers.erase(it);
}

void ds_SetCaptureForTests(bool on) {
  State().capture = on;
}

std::vector<std::int16_t> ds_CaptureForTests(std::uint32_t ds, int frames) {
  auto it = State().devices.find(ds);
  if (it == State().devices.end() || !it->second.capture || frames <= 0) return {};
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
  it->second.mixer->Mix(out.data(), frames);
  return out;
}

}  // namespace dx9
