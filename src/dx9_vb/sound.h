// The sound half of dx9_vb: DirectSound's devices and secondary buffers as flat functions over
// 32-bit handles (0 = none). One device plays through SDL2 audio; a small mixer on SDL's audio
// thread plays the buffers' voices. With no audio device every call still succeeds, silently.
//
// Creating functions take the parent handle first and deliver the new handle in a last
// out-argument, left 0 on failure. Functions that report a result return DS_OK (0) on success
// and a negative code on failure, as DirectSound does; dsb_SetData and dsb_GetData return
// non-zero on success.
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace dx9 {

inline constexpr std::int32_t DS_OK = 0;
inline constexpr std::int32_t DSERR_INVALIDPARAM = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t DSERR_CONTROLUNAVAIL = static_cast<std::int32_t>(0x8878001E);

// Cooperative levels.
inline constexpr std::int32_t DSSCL_NORMAL = 1;

// Buffer capabilities: the controls a buffer accepts.
inline constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x80;

// Play flags and status bits.
inline constexpr std::uint32_t DSBPLAY_LOOPING = 1;
inline constexpr std::uint32_t DSBSTATUS_PLAYING = 1;
inline constexpr std::uint32_t DSBSTATUS_LOOPING = 4;

// Ranges of the controls: volume in hundredths of a decibel (DSBVOLUME_MIN is silence), pan
// from full left to full right, frequency in samples per second (0 restores the buffer's own).
inline constexpr std::int32_t DSBVOLUME_MIN = -10000;
inline constexpr std::int32_t DSBVOLUME_MAX = 0;
inline constexpr std::int32_t DSBPAN_LEFT = -10000;
inline constexpr std::int32_t DSBPAN_RIGHT = 10000;
inline constexpr std::int32_t DSBFREQUENCY_ORIGINAL = 0;
inline constexpr std::int32_t DSBFREQUENCY_MIN = 100;
inline constexpr std::int32_t DSBFREQUENCY_MAX = 200000;
// Buffer sizes in bytes.
inline constexpr std::int32_t DSBSIZE_MIN = 4;
inline constexpr std::int32_t DSBSIZE_MAX = 0x0FFFFFFF;

// Devices.
void ds_Create(std::uint32_t* out);
std::int32_t ds_SetCooperativeLevel(std::uint32_t ds, platform::HWND window, std::int32_t level);
// PCM buffer: 1 or 2 channels of 16-bit samples at samplesPerSecond, DSBSIZE_MIN to
// DSBSIZE_MAX bytes (a trailing part of a frame is never played). The data start as zeros.
void ds_CreateSoundBuffer(std::uint32_t ds, std::int32_t channels, std::int32_t bitsPerSample,
                          std::int32_t samplesPerSecond, std::int32_t bytes, std::uint32_t flags,
                          std::uint32_t* out);
// A second voice on the same sample data, with the original's volume, pan and frequency,
// stopped at position 0.
void ds_DuplicateSoundBuffer(std::uint32_t ds, std::uint32_t buffer, std::uint32_t* out);
void ds_Release(std::uint32_t ds);

// Buffers (voices).
std::int32_t dsb_Play(std::uint32_t dsb, std::uint32_t flags);
std::int32_t dsb_Stop(std::uint32_t dsb);
std::int32_t dsb_SetVolume(std::uint32_t dsb, std::int32_t hundredthsOfDecibel);
std::int32_t dsb_SetPan(std::uint32_t dsb, std::int32_t pan);
std::int32_t dsb_SetFrequency(std::uint32_t dsb, std::int32_t samplesPerSecond);
std::int32_t dsb_SetCurrentPosition(std::uint32_t dsb, std::int32_t byteOffset);
std::int32_t dsb_GetVolume(std::uint32_t dsb, std::int32_t* out);
std::int32_t dsb_GetPan(std::uint32_t dsb, std::int32_t* out);
std::int32_t dsb_GetFrequency(std::uint32_t dsb, std::int32_t* out);
// The play cursor in bytes from the buffer's start.
std::int32_t dsb_GetCurrentPosition(std::uint32_t dsb, std::int32_t* out);
std::int32_t dsb_GetStatus(std::uint32_t dsb, std::uint32_t* out);
// Copies bytes into or out of the buffer's sample data; 0 when the range lies outside it.
std::int32_t dsb_SetData(std::uint32_t dsb, std::int32_t offset, std::int32_t bytes,
                         const void* source);
std::int32_t dsb_GetData(std::uint32_t dsb, std::int32_t offset, std::int32_t bytes, void* target);
void dsb_Release(std::uint32_t dsb);

}  // namespace dx9
