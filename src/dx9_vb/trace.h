// The record of the trace back end: every dx9_vb graphics call with its arguments, the
// handle-rule errors, and the handles still alive. Tests assert call sequences against it.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dx9_vb/dx9_vb.h"

namespace dx9::trace {

// What a draw call drew with: the handles bound at the time of the call.
struct Bindings {
  std::array<Handle, 4> textures{};
  Handle vertexShader = 0;
  Handle pixelShader = 0;
  Handle declaration = 0;
  Handle stream0 = 0;
  Handle indices = 0;
  Handle renderTarget = 0;
  Handle depthStencil = 0;
};

struct Call {
  // The function's name, e.g. "dev_SetRenderState".
  std::string name;
  // The numeric arguments after nothing is left out but pointers: handles, states, values,
  // counts, and for creating calls the delivered handle last.
  std::vector<double> args;
  // Float data passed by address: the registers of a constant upload (4 per register).
  std::vector<float> floats;
  // Text passed by address: a file path, a shader's source.
  std::string text;
  // Draw calls only.
  Bindings bound;

  // "name(arg, arg, ...)" with floats appended as " [f, f, ...]".
  std::string Str() const;
};

// Forgets the record, the errors and every object (a test starts from nothing).
void Reset();
const std::vector<Call>& Calls();
// Str() of every call, or of the calls with the given name.
std::vector<std::string> Strings();
std::vector<std::string> Strings(std::string_view name);
std::vector<Call> CallsNamed(std::string_view name);
// Handle-rule errors in the order they happened.
const std::vector<std::string>& Errors();
// Forgets the errors seen so far (a test that provokes them on purpose).
void ClearErrors();
// One line per object that still holds references: kind, handle, count, creating call.
std::vector<std::string> Unreleased();

}  // namespace dx9::trace
