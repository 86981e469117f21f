// The flat functions of the Direct3D object and the device: each records itself (trace),
// checks its handles and arguments, keeps the device state and hands the effect to the driver.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dx9_vb/objects.h"
#include "dx9_vb/shader_prelude.h"

namespace dx9 {

namespace {

// Largest shader file and vertex-declaration length accepted.
constexpr std::size_t kMaxShaderBytes = 1 << 20;
constexpr int kMaxDeclarationElements = 64;

void AppendParams(trace::Call* call, const D3DPRESENT_PARAMETERS* p) {
  if (call == nullptr || p == nullptr) return;
  for (double v :
       {double(p->BackBufferWidth), double(p->BackBufferHeight), double(p->BackBufferFormat),
        double(p->BackBufferCount), double(p->MultiSampleType), double(p->MultiSampleQuality),
        double(p->SwapEffect), double(p->hDeviceWindow), double(p->Windowed),
        double(p->EnableAutoDepthStencil), double(p->AutoDepthStencilFormat), double(p->Flags),
        double(p->FullScreen_RefreshRateInHz), double(p->PresentationInterval)}) {
    call->args.push_back(v);
  }
}

detail::DeviceState* StateOf(Handle dev, const char* call) {
  Object* device = Reg().FindDevice(dev, call);
  return device == nullptr ? nullptr : device->state.get();
}

// The back buffer and the automatic depth buffer follow the presentation parameters.
void SizeDeviceSurfaces(detail::DeviceState& state) {
  Object& back = *state.backBuffer;
  back.width = state.params.BackBufferWidth;
  back.height = state.params.BackBufferHeight;
  back.format = state.params.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8
                                                                : state.params.BackBufferFormat;
  if (state.autoDepth != nullptr) {
    state.autoDepth->width = back.width;
    state.autoDepth->height = back.height;
    state.autoDepth->format = state.params.AutoDepthStencilFormat;
  }
}

// Direct3D 9's state after creation and after a reset.
void RestoreDefaults(detail::DeviceState& state) {
  detail::SetDefaultStates(state);
  state.textures.fill(nullptr);
  state.streams.fill(detail::Stream{});
  state.indices = state.declaration = state.vertexShader = state.pixelShader = nullptr;
  state.renderTarget = state.backBuffer;
  state.depthStencil = state.autoDepth;
  state.inScene = false;
}

bool CheckParams(const D3DPRESENT_PARAMETERS* params, const char* call) {
  if (params == nullptr) {
    Reg().Error(std::string(call) + ": no presentation parameters");
    return false;
  }
  if (params->BackBufferFormat != D3DFMT_A8R8G8B8 && params->BackBufferFormat != D3DFMT_X8R8G8B8 &&
      params->BackBufferFormat != D3DFMT_UNKNOWN) {
    Reg().lastError() =
        "back buffer format " + std::to_string(params->BackBufferFormat) + " is not supported";
    return false;
  }
  if (params->EnableAutoDepthStencil && params->AutoDepthStencilFormat != D3DFMT_D24S8 &&
      params->AutoDepthStencilFormat != D3DFMT_D24X8) {
    Reg().lastError() =
        "depth format " + std::to_string(params->AutoDepthStencilFormat) + " is not supported";
    return false;
  }
  return true;
}

std::uint32_t LoseAfterPresents() {
  const char* value = std::getenv("TARVEL_GRAPHICS_LOSE_DEVICE");
  if (value == nullptr) return 0;
  long n = std::strtol(value, nullptr, 10);
  return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

// With TARVEL_REPORT_FIRST_PRESENT set, the first presented frame of the process writes the
// monotonic clock's time to standard error (start-up benchmarks compare it with their own).
void ReportFirstPresent() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("TARVEL_REPORT_FIRST_PRESENT") == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "tarvel: first frame presented at monotonic %lld.%09ld\n",
               static_cast<long long>(now.tv_sec), now.tv_nsec);
}

std::uint32_t ElementBytes(std::uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT2:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    case D3DDECLTYPE_FLOAT4:
      return 16;
    default:
      return 4;  // FLOAT1, D3DCOLOR, UBYTE4
  }
}

// Checks what a draw reads from the bound buffers (or, for the Up draws, from one vertex of
// the given stride); false, with an error, if it reads outside. A draw without declaration,
// shaders or the stream a declared element needs draws nothing.
bool DrawableWith(detail::DeviceState& state, std::uint32_t lastVertex, std::uint32_t userStride,
                  const char* call) {
  if (state.declaration == nullptr || state.vertexShader == nullptr ||
      state.pixelShader == nullptr) {
    return false;
  }
  for (const D3DVERTEXELEMENT9& e : state.declaration->elements) {
    std::uint64_t elementEnd = std::uint64_t(e.Offset) + ElementBytes(e.Type);
    if (userStride != 0) {
      if (e.Stream != 0) return false;
      if (elementEnd > userStride) {
        Reg().Error(std::string(call) + ": the declaration reads beyond the stride " +
                    std::to_string(userStride));
        return false;
      }
      continue;
    }
    const detail::Stream& stream = state.streams[e.Stream];
    if (stream.buffer == nullptr) return false;
    std::uint64_t end =
        std::uint64_t(stream.offset) + std::uint64_t(lastVertex) * stream.stride + elementEnd;
    if (end > stream.buffer->length) {
      Reg().Error(std::string(call) + ": reads vertex " + std::to_string(lastVertex) +
                  " beyond the end of vertex buffer " + std::to_string(stream.buffer->handle));
      return false;
    }
  }
  return true;
}

void RecordBindings(trace::Call* call, const detail::DeviceState& state) {
  if (call == nullptr) return;
  auto handle = [](const Object* o) { return o == nullptr ? Handle(0) : o->handle; };
  for (int i = 0; i < kSamplerStages; ++i) call->bound.textures[i] = handle(state.textures[i]);
  call->bound.vertexShader = handle(state.vertexShader);
  call->bound.pixelShader = handle(state.pixelShader);
  call->bound.declaration = handle(state.declaration);
  call->bound.stream0 = handle(state.streams[0].buffer);
  call->bound.indices = handle(state.indices);
  call->bound.renderTarget = handle(state.renderTarget);
  call->bound.depthStencil = handle(state.depthStencil);
}

std::uint32_t IndexSize(std::uint32_t format) {
  return format == D3DFMT_INDEX32 ? 4 : format == D3DFMT_INDEX16 ? 2 : 0;
}

std::uint32_t IndexAt(const void* data, std::uint32_t format, std::uint64_t i) {
  if (format == D3DFMT_INDEX32) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(data) + i * 4, 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(data) + i * 2, 2);
  return v;
}

void CreateShader(Handle dev, const std::uint8_t* code, std::size_t size, Handle* out, Kind kind,
                  const char* name) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record(name, {double(dev), double(size)});
  bool readable = (code != nullptr || size == 0) && size <= kMaxShaderBytes;
  if (call != nullptr && readable && size > 0) {
    call->text.assign(reinterpret_cast<const char*>(code), size);
  }
  Object* device = Reg().FindDevice(dev, name);
  if (device == nullptr) return Deliver(out, 0, call);
  if (!readable) {
    Reg().lastError() = "shader code missing or larger than 1 MiB";
    return Deliver(out, 0, call);
  }
  Object& shader = Reg().Add(kind, dev, Describe(name, {double(dev), double(size)}));
  shader.source =
      ShaderPrelude(kind == Kind::VertexShader ? ShaderStage::Vertex : ShaderStage::Pixel);
  if (size > 0) shader.source.append(reinterpret_cast<const char*>(code), size);
  std::string error;
  if (!Reg().driver().CreateResource(*device, shader, &error)) {
    Reg().lastError() = error;
    Reg().Release(shader.handle, kind, name);
    return Deliver(out, 0, call);
  }
  Deliver(out, shader.handle, call);
}

void SetConstants(Handle dev, std::uint32_t first, const float* data, std::uint32_t count,
                  bool vertex) {
  const char* name = vertex ? "dev_SetVertexShaderConstantF" : "dev_SetPixelShaderConstantF";
  std::uint32_t limit = vertex ? kVertexConstantRegisters : kPixelConstantRegisters;
  trace::Call* call = Record(name, {double(dev), double(first), double(count)});
  if (call != nullptr && data != nullptr && count <= limit)
    call->floats.assign(data, data + 4 * count);
  detail::DeviceState* state = StateOf(dev, name);
  if (state == nullptr) return;
  if (data == nullptr || first >= limit || count > limit - first) {
    Reg().Error(std::string(name) + ": registers " + std::to_string(first) + " to " +
                std::to_string(first + count) + " are outside c0..c" + std::to_string(limit - 1));
    return;
  }
  float(*registers)[4] = vertex ? state->vsConstants : state->psConstants;
  std::memcpy(registers[first], data, sizeof(float) * 4 * count);
  ++(vertex ? state->vsVersion : state->psVersion);
}

}  // namespace

bool SelectBackend(Backend backend) {
  return Reg().Select(backend);
}

Backend CurrentBackend() {
  return Reg().kind();
}

const std::string& LastError() {
  return Reg().lastError();
}

void SimulateDeviceLoss() {
  for (Object* object : Reg().All()) {
    if (object->state) object->state->loss = detail::Loss::Lost;
  }
}

void d3d_Create(Handle* out) {
  Object& d3d = Reg().Add(Kind::Direct3D, 0, "d3d_Create()");
  Deliver(out, d3d.handle, Record("d3d_Create", {}));
}

void d3d_CreateDevice(Handle d3d, platform::HWND window, std::uint32_t behaviorFlags,
                      const D3DPRESENT_PARAMETERS* params, Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call =
      Record("d3d_CreateDevice", {double(d3d), double(window), double(behaviorFlags)});
  AppendParams(call, params);
  if (Reg().Find(d3d, Kind::Direct3D, "d3d_CreateDevice") == nullptr) return Deliver(out, 0, call);
  if (!CheckParams(params, "d3d_CreateDevice")) return Deliver(out, 0, call);
  constexpr std::uint32_t kVertexProcessing =
      D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | 0x80;
  if ((behaviorFlags & kVertexProcessing) == 0) {
    Reg().lastError() = "no vertex processing named in the behaviour flags";
    return Deliver(out, 0, call);
  }
  Object& dev =
      Reg().Add(Kind::Device, 0,
                Describe("d3d_CreateDevice", {double(d3d), double(window), double(behaviorFlags)}));
  dev.state = std::make_unique<detail::DeviceState>();
  detail::DeviceState& state = *dev.state;
  state.window = window;
  state.params = *params;
  Object& back = Reg().Add(Kind::Surface, dev.handle, "the back buffer");
  back.deviceOwned = true;
  back.refs = 0;
  back.usage = D3DUSAGE_RENDERTARGET;
  state.backBuffer = &back;
  if (params->EnableAutoDepthStencil) {
    Object& depth = Reg().Add(Kind::Surface, dev.handle, "the automatic depth buffer");
    depth.deviceOwned = true;
    depth.refs = 0;
    depth.usage = D3DUSAGE_DEPTHSTENCIL;
    state.autoDepth = &depth;
  }
  std::string error;
  if (!Reg().driver().CreateDevice(dev, &error)) {
    Reg().lastError() = error;
    Reg().Release(dev.handle, Kind::Device, "d3d_CreateDevice");
    return Deliver(out, 0, call);
  }
  SizeDeviceSurfaces(state);
  RestoreDefaults(state);
  Deliver(out, dev.handle, call);
}

void d3d_Release(Handle d3d) {
  Record("d3d_Release", {double(d3d)});
  Reg().Release(d3d, Kind::Direct3D, "d3d_Release");
}

HRESULT dev_Reset(Handle dev, const D3DPRESENT_PARAMETERS* params) {
  trace::Call* call = Record("dev_Reset", {double(dev)});
  AppendParams(call, params);
  Object* device = Reg().FindDevice(dev, "dev_Reset");
  if (device == nullptr || !CheckParams(params, "dev_Reset")) return D3DERR_INVALIDCALL;
  detail::DeviceState& state = *device->state;
  for (Object* o : Reg().All()) {
    bool defaultPool = o->device == dev && o->refs > 0 &&
                       (o->deviceOwned || (o->pool == D3DPOOL_DEFAULT &&
                                           (o->kind == Kind::Texture || o->kind == Kind::Surface)));
    if (defaultPool) {
      Reg().Error("dev_Reset: " + std::string(detail::KindName(o->kind)) + " " +
                  std::to_string(o->handle) + " of the default pool is still alive (from " +
                  o->origin + ")");
    }
  }
  bool autoDepthBefore = state.autoDepth != nullptr;
  state.params = *params;
  if (params->EnableAutoDepthStencil && !autoDepthBefore) {
    Object& depth = Reg().Add(Kind::Surface, dev, "the automatic depth buffer");
    depth.deviceOwned = true;
    depth.refs = 0;
    depth.usage = D3DUSAGE_DEPTHSTENCIL;
    state.autoDepth = &depth;
  }
  Reg().driver().ResetDevice(*device);
  SizeDeviceSurfaces(state);
  RestoreDefaults(state);
  state.loss = detail::Loss::None;
  return D3D_OK;
}

HRESULT dev_TestCooperativeLevel(Handle dev) {
  Record("dev_TestCooperativeLevel", {double(dev)});
  detail::DeviceState* state = StateOf(dev, "dev_TestCooperativeLevel");
  if (state == nullptr) return D3DERR_INVALIDCALL;
  switch (state->loss) {
    case detail::Loss::None:
      return D3D_OK;
    case detail::Loss::Lost:
      state->loss = detail::Loss::NotReset;
      return D3DERR_DEVICELOST;
    case detail::Loss::NotReset:
      return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

void dev_Clear(Handle dev, std::uint32_t flags, std::uint32_t color, float z,
               std::uint32_t stencil) {
  Record("dev_Clear", {double(dev), double(flags), double(color), double(z), double(stencil)});
  Object* device = Reg().FindDevice(dev, "dev_Clear");
  if (device == nullptr) return;
  Reg().driver().Clear(*device, flags, color, z, stencil);
}

std::int32_t dev_BeginScene(Handle dev) {
  Record("dev_BeginScene", {double(dev)});
  detail::DeviceState* state = StateOf(dev, "dev_BeginScene");
  if (state == nullptr) return 0;
  if (state->inScene) {
    Reg().Error("dev_BeginScene: a scene is already open");
    return 0;
  }
  state->inScene = true;
  return 1;
}

void dev_EndScene(Handle dev) {
  Record("dev_EndScene", {double(dev)});
  detail::DeviceState* state = StateOf(dev, "dev_EndScene");
  if (state == nullptr) return;
  if (!state->inScene) Reg().Error("dev_EndScene: no scene is open");
  state->inScene = false;
}

void dev_Present(Handle dev) {
  Record("dev_Present", {double(dev)});
  Object* device = Reg().FindDevice(dev, "dev_Present");
  if (device == nullptr) return;
  detail::DeviceState& state = *device->state;
  if (state.loss != detail::Loss::None) return;
  Reg().driver().Present(*device);
  ReportFirstPresent();
  ++state.presents;
  static const std::uint32_t loseAfter = LoseAfterPresents();
  if (loseAfter != 0 && state.presents == loseAfter) state.loss = detail::Loss::Lost;
}

void dev_SetRenderState(Handle dev, std::uint32_t state, std::uint32_t value) {
  Record("dev_SetRenderState", {double(dev), double(state), double(value)});
  detail::DeviceState* s = StateOf(dev, "dev_SetRenderState");
  if (s == nullptr) return;
  if (state >= detail::kRenderStates) {
    Reg().Error("dev_SetRenderState: no render state " + std::to_string(state));
    return;
  }
  s->renderStates[state] = value;
}

void dev_SetSamplerState(Handle dev, std::uint32_t sampler, std::uint32_t type,
                         std::uint32_t value) {
  Record("dev_SetSamplerState", {double(dev), double(sampler), double(type), double(value)});
  detail::DeviceState* s = StateOf(dev, "dev_SetSamplerState");
  if (s == nullptr) return;
  if (sampler >= kSamplerStages || type >= detail::kSamplerStates) {
    Reg().Error("dev_SetSamplerState: sampler " + std::to_string(sampler) + " state " +
                std::to_string(type) + " is not supported (samplers 0 to 3)");
    return;
  }
  s->samplerStates[sampler][type] = value;
}

void dev_SetTexture(Handle dev, std::uint32_t stage, Handle texture) {
  Record("dev_SetTexture", {double(dev), double(stage), double(texture)});
  detail::DeviceState* s = StateOf(dev, "dev_SetTexture");
  if (s == nullptr) return;
  Object* tex = Reg().Find(texture, Kind::Texture, "dev_SetTexture", true);
  if (texture != 0 && tex == nullptr) return;
  if (stage >= kSamplerStages) {
    Reg().Error("dev_SetTexture: stage " + std::to_string(stage) + " is not supported (0 to 3)");
    return;
  }
  s->textures[stage] = tex;
}

void dev_SetStreamSource(Handle dev, std::uint32_t stream, Handle buffer, std::uint32_t offset,
                         std::uint32_t stride) {
  Record("dev_SetStreamSource",
         {double(dev), double(stream), double(buffer), double(offset), double(stride)});
  detail::DeviceState* s = StateOf(dev, "dev_SetStreamSource");
  if (s == nullptr) return;
  Object* vb = Reg().Find(buffer, Kind::VertexBuffer, "dev_SetStreamSource", true);
  if (buffer != 0 && vb == nullptr) return;
  if (stream >= detail::kStreams) {
    Reg().Error("dev_SetStreamSource: stream " + std::to_string(stream) + " is not supported");
    return;
  }
  s->streams[stream] = detail::Stream{vb, offset, stride};
}

void dev_SetIndices(Handle dev, Handle buffer) {
  Record("dev_SetIndices", {double(dev), double(buffer)});
  detail::DeviceState* s = StateOf(dev, "dev_SetIndices");
  if (s == nullptr) return;
  Object* ib = Reg().Find(buffer, Kind::IndexBuffer, "dev_SetIndices", true);
  if (buffer == 0 || ib != nullptr) s->indices = ib;
}

void dev_SetVertexDeclaration(Handle dev, Handle decl) {
  Record("dev_SetVertexDeclaration", {double(dev), double(decl)});
  detail::DeviceState* s = StateOf(dev, "dev_SetVertexDeclaration");
  if (s == nullptr) return;
  Object* d = Reg().Find(decl, Kind::Declaration, "dev_SetVertexDeclaration", true);
  if (decl == 0 || d != nullptr) s->declaration = d;
}

void dev_SetVertexShader(Handle dev, Handle shader) {
  Record("dev_SetVertexShader", {double(dev), double(shader)});
  detail::DeviceState* s = StateOf(dev, "dev_SetVertexShader");
  if (s == nullptr) return;
  Object* vs = Reg().Find(shader, Kind::VertexShader, "dev_SetVertexShader", true);
  if (shader == 0 || vs != nullptr) s->vertexShader = vs;
}

void dev_SetPixelShader(Handle dev, Handle shader) {
  Record("dev_SetPixelShader", {double(dev), double(shader)});
  detail::DeviceState* s = StateOf(dev, "dev_SetPixelShader");
  if (s == nullptr) return;
  Object* ps = Reg().Find(shader, Kind::PixelShader, "dev_SetPixelShader", true);
  if (shader == 0 || ps != nullptr) s->pixelShader = ps;
}

void dev_SetVertexShaderConstantF(Handle dev, std::uint32_t first, const float* data,
                                  std::uint32_t count) {
  SetConstants(dev, first, data, count, true);
}

void dev_SetPixelShaderConstantF(Handle dev, std::uint32_t first, const float* data,
                                 std::uint32_t count) {
  SetConstants(dev, first, data, count, false);
}

void dev_DrawPrimitive(Handle dev, std::uint32_t type, std::uint32_t startVertex,
                       std::uint32_t primitiveCount) {
  trace::Call* call = Record("dev_DrawPrimitive", {double(dev), double(type), double(startVertex),
                                                   double(primitiveCount)});
  Object* device = Reg().FindDevice(dev, "dev_DrawPrimitive");
  if (device == nullptr) return;
  detail::DeviceState& state = *device->state;
  RecordBindings(call, state);
  std::uint32_t count = detail::VertexCountOf(type, primitiveCount);
  if (count == 0) return;
  if (!DrawableWith(state, startVertex + count - 1, 0, "dev_DrawPrimitive")) return;
  detail::DrawCall draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.startVertex = startVertex;
  Reg().driver().Draw(*device, draw);
}

void dev_DrawPrimitiveUp(Handle dev, std::uint32_t type, std::uint32_t primitiveCount,
                         const void* vertices, std::uint32_t stride) {
  trace::Call* call = Record("dev_DrawPrimitiveUp",
                             {double(dev), double(type), double(primitiveCount), double(stride)});
  Object* device = Reg().FindDevice(dev, "dev_DrawPrimitiveUp");
  if (device == nullptr) return;
  detail::DeviceState& state = *device->state;
  RecordBindings(call, state);
  std::uint32_t count = detail::VertexCountOf(type, primitiveCount);
  if (call != nullptr && vertices != nullptr && stride % 4 == 0) {
    const float* f = static_cast<const float*>(vertices);
    call->floats.assign(f, f + std::size_t(count) * stride / 4);
  }
  if (count != 0 && vertices != nullptr && stride != 0 &&
      DrawableWith(state, count - 1, stride, "dev_DrawPrimitiveUp")) {
    detail::DrawCall draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.vertices = vertices;
    draw.stride = stride;
    draw.vertexCount = count;
    Reg().driver().Draw(*device, draw);
  }
  state.streams[0] = detail::Stream{};
}

void dev_DrawIndexedPrimitive(Handle dev, std::uint32_t type, std::int32_t baseVertex,
                              std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t startIndex, std::uint32_t primitiveCount) {
  trace::Call* call = Record("dev_DrawIndexedPrimitive",
                             {double(dev), double(type), double(baseVertex), double(minIndex),
                              double(vertexCount), double(startIndex), double(primitiveCount)});
  Object* device = Reg().FindDevice(dev, "dev_DrawIndexedPrimitive");
  if (device == nullptr) return;
  detail::DeviceState& state = *device->state;
  RecordBindings(call, state);
  std::uint32_t count = detail::VertexCountOf(type, primitiveCount);
  if (count == 0 || state.indices == nullptr) return;
  Object& ib = *state.indices;
  std::uint64_t size = IndexSize(ib.indexFormat);
  if ((std::uint64_t(startIndex) + count) * size > ib.length) {
    Reg().Error("dev_DrawIndexedPrimitive: indices " + std::to_string(startIndex) + " + " +
                std::to_string(count) + " beyond the end of index buffer " +
                std::to_string(ib.handle));
    return;
  }
  std::int64_t last = std::int64_t(baseVertex) + ib.maxIndex;
  if (baseVertex < 0 || last > 0xFFFFFFFFll) {
    Reg().Error("dev_DrawIndexedPrimitive: base vertex " + std::to_string(baseVertex) +
                " out of range");
    return;
  }
  if (!DrawableWith(state, std::uint32_t(last), 0, "dev_DrawIndexedPrimitive")) {
    return;
  }
  detail::DrawCall draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.indexed = true;
  draw.baseVertex = baseVertex;
  draw.minIndex = minIndex;
  draw.vertexCount = vertexCount;
  draw.startIndex = startIndex;
  draw.indexFormat = ib.indexFormat;
  Reg().driver().Draw(*device, draw);
}

void dev_DrawIndexedPrimitiveUp(Handle dev, std::uint32_t type, std::uint32_t minIndex,
                                std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                const void* indices, std::uint32_t indexFormat,
                                const void* vertices, std::uint32_t stride) {
  trace::Call* call = Record("dev_DrawIndexedPrimitiveUp",
                             {double(dev), double(type), double(minIndex), double(vertexCount),
                              double(primitiveCount), double(indexFormat), double(stride)});
  Object* device = Reg().FindDevice(dev, "dev_DrawIndexedPrimitiveUp");
  if (device == nullptr) return;
  detail::DeviceState& state = *device->state;
  RecordBindings(call, state);
  std::uint32_t count = detail::VertexCountOf(type, primitiveCount);
  std::uint64_t end = std::uint64_t(minIndex) + vertexCount;
  if (call != nullptr && vertices != nullptr && stride % 4 == 0) {
    const float* f = static_cast<const float*>(vertices);
    call->floats.assign(f, f + end * stride / 4);
  }
  bool drawable = count != 0 && indices != nullptr && vertices != nullptr && stride != 0 &&
                  IndexSize(indexFormat) != 0 && end > 0;
  for (std::uint32_t i = 0; drawable && i < count; ++i) {
    std::uint32_t index = IndexAt(indices, indexFormat, i);
    if (index < minIndex || index >= end) {
      Reg().Error("dev_DrawIndexedPrimitiveUp: index " + std::to_string(index) + " outside " +
                  std::to_string(minIndex) + " + " + std::to_string(vertexCount));
      drawable = false;
    }
  }
  if (drawable &&
      DrawableWith(state, std::uint32_t(end - 1), stride, "dev_DrawIndexedPrimitiveUp")) {
    detail::DrawCall draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.indexed = true;
    draw.minIndex = minIndex;
    draw.vertexCount = vertexCount;
    draw.indexData = indices;
    draw.indexFormat = indexFormat;
    draw.vertices = vertices;
    draw.stride = stride;
    Reg().driver().Draw(*device, draw);
  }
  state.streams[0] = detail::Stream{};
  state.indices = nullptr;
}

void dev_CreateVertexDeclaration(Handle dev, const D3DVERTEXELEMENT9* elements, Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record("dev_CreateVertexDeclaration", {double(dev)});
  Object* device = Reg().FindDevice(dev, "dev_CreateVertexDeclaration");
  if (device == nullptr) return Deliver(out, 0, call);
  std::vector<D3DVERTEXELEMENT9> list;
  std::string fault = elements == nullptr ? "no elements" : "";
  for (int i = 0; fault.empty(); ++i) {
    if (i > kMaxDeclarationElements) {
      fault = "more than 64 elements or no end marker";
      break;
    }
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED) break;
    std::string where = "element " + std::to_string(i) + ": ";
    bool supportedType = e.Type <= D3DDECLTYPE_UBYTE4;
    if (e.Stream >= detail::kStreams)
      fault = where + "stream " + std::to_string(e.Stream);
    else if (!supportedType)
      fault = where + "type " + std::to_string(e.Type);
    else if (e.Method != D3DDECLMETHOD_DEFAULT)
      fault = where + "method " + std::to_string(e.Method);
    else if (AttributeLocation(e.Usage, e.UsageIndex) < 0) {
      fault = where + "usage " + std::to_string(e.Usage) + " index " + std::to_string(e.UsageIndex);
    }
    for (const D3DVERTEXELEMENT9& other : list) {
      if (fault.empty() && other.Usage == e.Usage && other.UsageIndex == e.UsageIndex) {
        fault = where + "usage given twice";
      }
    }
    if (fault.empty()) list.push_back(e);
    if (call != nullptr) {
      for (double v : {double(e.Stream), double(e.Offset), double(e.Type), double(e.Method),
                       double(e.Usage), double(e.UsageIndex)}) {
        call->args.push_back(v);
      }
    }
  }
  if (!fault.empty()) {
    Reg().lastError() = "vertex declaration refused: " + fault;
    return Deliver(out, 0, call);
  }
  Object& decl =
      Reg().Add(Kind::Declaration, dev, Describe("dev_CreateVertexDeclaration", {double(dev)}));
  decl.elements = std::move(list);
  std::string error;
  if (!Reg().driver().CreateResource(*device, decl, &error)) {
    Reg().lastError() = error;
    Reg().Release(decl.handle, Kind::Declaration, "dev_CreateVertexDeclaration");
    return Deliver(out, 0, call);
  }
  Deliver(out, decl.handle, call);
}

void dev_CreateVertexShader(Handle dev, const std::uint8_t* code, std::size_t size, Handle* out) {
  CreateShader(dev, code, size, out, Kind::VertexShader, "dev_CreateVertexShader");
}

void dev_CreatePixelShader(Handle dev, const std::uint8_t* code, std::size_t size, Handle* out) {
  CreateShader(dev, code, size, out, Kind::PixelShader, "dev_CreatePixelShader");
}

void dev_Release(Handle dev) {
  Record("dev_Release", {double(dev)});
  Reg().Release(dev, Kind::Device, "dev_Release");
}

}  // namespace dx9
