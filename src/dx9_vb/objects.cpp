// The handle table: creation, look-up with the handle rules, reference counts, the lifetime
// of level surfaces and their textures, unbinding on destruction, and the error record.
#include "dx9_vb/objects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dx9::detail {

namespace {

// Errors printed by the gl back end before it goes quiet.
constexpr std::size_t kPrintedErrors = 20;

dx9::Backend BackendFromEnvironment() {
  const char* value = std::getenv("TARVEL_GRAPHICS");
  if (value == nullptr || *value == '\0' || std::strcmp(value, "gl") == 0) {
    return dx9::Backend::Gl;
  }
  if (std::strcmp(value, "trace") == 0) return dx9::Backend::Trace;
  std::fprintf(stderr, "tarvel: TARVEL_GRAPHICS=%s is neither gl nor trace; using gl\n", value);
  return dx9::Backend::Gl;
}

std::unique_ptr<Driver> MakeDriver(dx9::Backend kind) {
  return kind == dx9::Backend::Trace ? MakeNullDriver() : MakeGlDriver();
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Direct3D:
      return "Direct3D";
    case Kind::Device:
      return "device";
    case Kind::Texture:
      return "texture";
    case Kind::Surface:
      return "surface";
    case Kind::VertexBuffer:
      return "vertex buffer";
    case Kind::IndexBuffer:
      return "index buffer";
    case Kind::VertexShader:
      return "vertex shader";
    case Kind::PixelShader:
      return "pixel shader";
    case Kind::Declaration:
      return "vertex declaration";
  }
  return "object";
}

void SetDefaultStates(DeviceState& state) {
  state.renderStates.fill(0);
  state.renderStates[D3DRS_ZENABLE] = state.params.EnableAutoDepthStencil ? 1 : 0;
  state.renderStates[D3DRS_ZWRITEENABLE] = 1;
  state.renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  state.renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  state.renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
  state.renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  state.renderStates[D3DRS_ALPHABLENDENABLE] = 0;
  state.renderStates[D3DRS_LIGHTING] = 1;
  for (auto& sampler : state.samplerStates) {
    sampler.fill(0);
    sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
}

std::uint32_t VertexCountOf(std::uint32_t type, std::uint32_t primitiveCount) {
  if (primitiveCount == 0) return 0;
  switch (type) {
    case D3DPT_POINTLIST:
      return primitiveCount;
    case D3DPT_LINELIST:
      return primitiveCount * 2;
    case D3DPT_LINESTRIP:
      return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
      return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitiveCount + 2;
    default:
      return 0;
  }
}

Registry::Registry() : kind_(BackendFromEnvironment()), driver_(MakeDriver(kind_)) {}

Registry& Reg() {
  static auto* registry = new Registry;
  return *registry;
}

bool Registry::Select(dx9::Backend kind) {
  if (kind == kind_) return true;
  if (!objects_.empty()) return false;
  kind_ = kind;
  driver_ = MakeDriver(kind);
  return true;
}

Object& Registry::Add(Kind kind, Handle device, std::string origin) {
  auto object = std::make_unique<Object>();
  object->kind = kind;
  object->handle = next_++;
  object->device = device;
  object->origin = std::move(origin);
  Object& ref = *object;
  objects_[ref.handle] = std::move(object);
  return ref;
}

Object* Registry::Find(Handle handle, Kind kind, const char* call, bool allowZero) {
  if (handle == 0) {
    if (!allowZero) Error(std::string(call) + ": no " + KindName(kind) + " given (handle 0)");
    return nullptr;
  }
  auto it = objects_.find(handle);
  if (it == objects_.end()) {
    Error(std::string(call) + ": handle " + std::to_string(handle) + " is not a live object");
    return nullptr;
  }
  Object& object = *it->second;
  if (object.kind != kind) {
    Error(std::string(call) + ": handle " + std::to_string(handle) + " is a " +
          KindName(object.kind) + ", not a " + KindName(kind));
    return nullptr;
  }
  if (object.refs <= 0 && !object.deviceOwned) {
    Error(std::string(call) + ": handle " + std::to_string(handle) + " was released");
    return nullptr;
  }
  return &object;
}

Object* Registry::Get(Handle handle) {
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second.get();
}

Object& Registry::SurfaceOf(Object& texture, std::uint32_t level) {
  Handle existing = texture.surfaces[level];
  if (existing != 0) {
    Object& surface = *objects_.at(existing);
    ++surface.refs;
    return surface;
  }
  Object& surface = Add(
      Kind::Surface, texture.device,
      "tex_GetSurfaceLevel(" + std::to_string(texture.handle) + ", " + std::to_string(level) + ")");
  surface.container = texture.handle;
  surface.level = level;
  surface.width = std::max(1u, texture.width >> level);
  surface.height = std::max(1u, texture.height >> level);
  surface.format = texture.format;
  surface.pool = texture.pool;
  surface.usage = texture.usage;
  texture.surfaces[level] = surface.handle;
  ++texture.holders;
  return surface;
}

void Registry::Release(Handle handle, Kind kind, const char* call) {
  if (handle == 0) return;
  Object* object = Find(handle, kind, call);
  if (object == nullptr) return;
  if (object->refs <= 0) {
    Error(std::string(call) + ": handle " + std::to_string(handle) + " released once too often");
    return;
  }
  if (--object->refs > 0 || object->deviceOwned || object->holders > 0) return;
  Destroy(*object);
}

void Registry::Unbind(Object& object) {
  for (auto& [handle, other] : objects_) {
    DeviceState* state = other->state.get();
    if (state == nullptr) continue;
    for (auto& texture : state->textures) {
      if (texture == &object) texture = nullptr;
    }
    for (auto& stream : state->streams) {
      if (stream.buffer == &object) stream = Stream{};
    }
    for (Object** slot : {&state->indices, &state->declaration, &state->vertexShader,
                          &state->pixelShader, &state->depthStencil}) {
      if (*slot == &object) *slot = nullptr;
    }
    if (state->renderTarget == &object) state->renderTarget = state->backBuffer;
  }
}

void Registry::Destroy(Object& object) {
  Unbind(object);
  if (object.kind == Kind::Device) {
    // Children outlive their device only as dead entries: their back-end parts go now.
    for (auto& [handle, child] : objects_) {
      if (child->device == object.handle && child->native) {
        driver_->DestroyResource(*child);
        child->native.reset();
      }
    }
    driver_->DestroyDevice(object);
    std::vector<Handle> owned;
    for (auto& [handle, child] : objects_) {
      if (child->device == object.handle && child->deviceOwned) owned.push_back(handle);
    }
    for (Handle h : owned) objects_.erase(h);
  } else if (object.native) {
    driver_->DestroyResource(object);
    object.native.reset();
  }
  Handle container = object.kind == Kind::Surface ? object.container : 0;
  std::uint32_t level = object.level;
  objects_.erase(object.handle);
  if (container == 0) return;
  auto it = objects_.find(container);
  if (it == objects_.end()) return;
  Object& texture = *it->second;
  texture.surfaces[level] = 0;
  if (--texture.holders == 0 && texture.refs <= 0) Destroy(texture);
}

void Registry::Error(std::string text) {
  if (!tracing() && errors_.size() < kPrintedErrors) {
    std::fprintf(stderr, "tarvel: graphics: %s\n", text.c_str());
  }
  errors_.push_back(std::move(text));
}

std::vector<std::string> Registry::Unreleased() const {
  std::vector<std::string> lines;
  for (const auto& [handle, object] : objects_) {
    if (object->refs <= 0) continue;
    lines.push_back(std::string(KindName(object->kind)) + " " + std::to_string(handle) + " (" +
                    std::to_string(object->refs) + " reference" + (object->refs > 1 ? "s" : "") +
                    ") from " + object->origin);
  }
  return lines;
}

std::vector<Object*> Registry::All() const {
  std::vector<Object*> all;
  for (const auto& [handle, object] : objects_) all.push_back(object.get());
  return all;
}

void Registry::Forget() {
  if (tracing()) {
    objects_.clear();
    next_ = 1;
  }
  errors_.clear();
  calls_.clear();
  lastError_.clear();
}

trace::Call* Record(const char* name, std::initializer_list<double> args) {
  Registry& reg = Reg();
  if (!reg.tracing()) return nullptr;
  reg.calls().push_back(trace::Call{name, args, {}, {}, {}});
  return &reg.calls().back();
}

void Deliver(Handle* out, Handle handle, trace::Call* call) {
  if (out != nullptr) *out = handle;
  if (call != nullptr) call->args.push_back(handle);
}

std::string Describe(const char* name, std::initializer_list<double> args) {
  return trace::Call{name, args, {}, {}, {}}.Str();
}

}  // namespace dx9::detail
