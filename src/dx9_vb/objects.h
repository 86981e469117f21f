// Inside dx9_vb: the objects behind the handles, the device state that set calls record, the
// handle rules (reference counts, kinds, containers), and the driver interface of a back end.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/shader_prelude.h"
#include "dx9_vb/trace.h"

namespace dx9::detail {

enum class Kind {
  Direct3D,
  Device,
  Texture,
  Surface,
  VertexBuffer,
  IndexBuffer,
  VertexShader,
  PixelShader,
  Declaration
};
const char* KindName(Kind kind);

// The back end's part of an object (GL names and the like).
struct Native {
  virtual ~Native() = default;
};

struct DeviceState;

struct Object {
  Kind kind = Kind::Direct3D;
  Handle handle = 0;
  Handle device = 0;   // the owning device; 0 for Direct3D objects and devices
  int refs = 1;        // references held by callers
  int holders = 0;     // level surfaces keeping a texture alive
  std::string origin;  // the creating call, for reports
  std::unique_ptr<Native> native;

  // Textures and surfaces.
  std::uint32_t width = 0, height = 0, levels = 0, usage = 0, format = 0, pool = 0;
  Handle container = 0;          // surface: its texture (0 = standalone)
  std::uint32_t level = 0;       // surface: its level
  std::vector<Handle> surfaces;  // texture: the surface handle of each level, 0 = not taken
  bool deviceOwned = false;      // the back buffer and the automatic depth buffer

  // Buffers.
  std::uint32_t length = 0;
  std::uint32_t indexFormat = 0;        // index buffers
  std::vector<std::uint8_t> indexCopy;  // index buffers: the indices, to check draws
  std::uint32_t maxIndex = 0;           // index buffers: the largest index written

  // Declarations and shaders.
  std::vector<D3DVERTEXELEMENT9> elements;
  std::string source;  // the full GLSL text (prelude + file)

  // Devices.
  std::unique_ptr<DeviceState> state;
};

enum class Loss { None, Lost, NotReset };

struct Stream {
  Object* buffer = nullptr;
  std::uint32_t offset = 0;
  std::uint32_t stride = 0;
};

inline constexpr int kStreams = 4;
inline constexpr int kRenderStates = 256;
inline constexpr int kSamplerStates = 14;

// What the set calls of one device have recorded; draws apply it.
struct DeviceState {
  platform::HWND window = 0;
  D3DPRESENT_PARAMETERS params{};
  std::array<std::uint32_t, kRenderStates> renderStates{};
  std::array<std::array<std::uint32_t, kSamplerStates>, kSamplerStages> samplerStates{};
  std::array<Object*, kSamplerStages> textures{};
  std::array<Stream, kStreams> streams{};
  Object* indices = nullptr;
  Object* declaration = nullptr;
  Object* vertexShader = nullptr;
  Object* pixelShader = nullptr;
  Object* renderTarget = nullptr;
  Object* depthStencil = nullptr;
  Object* backBuffer = nullptr;
  Object* autoDepth = nullptr;
  float vsConstants[kVertexConstantRegisters][4]{};
  float psConstants[kPixelConstantRegisters][4]{};
  std::uint64_t vsVersion = 1;  // counts constant uploads, so back ends upload only changes
  std::uint64_t psVersion = 1;
  bool inScene = false;
  Loss loss = Loss::None;
  std::uint64_t presents = 0;
};

// Sets Direct3D 9's initial render and sampler states.
void SetDefaultStates(DeviceState& state);

// One draw call as the device received it.
struct DrawCall {
  std::uint32_t type = 0;
  std::uint32_t primitiveCount = 0;
  bool indexed = false;
  std::uint32_t startVertex = 0;  // DrawPrimitive
  std::int32_t baseVertex = 0;    // DrawIndexedPrimitive
  std::uint32_t minIndex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t startIndex = 0;
  const void* vertices = nullptr;  // the Up draws: caller memory
  std::uint32_t stride = 0;
  const void* indexData = nullptr;
  std::uint32_t indexFormat = D3DFMT_INDEX16;
};

// Vertices a primitive count needs, 0 for an unknown type.
std::uint32_t VertexCountOf(std::uint32_t type, std::uint32_t primitiveCount);

// What a back end does (its driver); the front end (the flat functions) has checked every handle
// and argument before it calls one of these.
class Driver {
 public:
  virtual ~Driver() = default;
  // dev.state holds window and params; the back buffer objects exist already.
  virtual bool CreateDevice(Object& dev, std::string* error) = 0;
  virtual void DestroyDevice(Object& dev) = 0;
  virtual void ResetDevice(Object& dev) = 0;
  // Textures, standalone depth surfaces, buffers, shaders, declarations.
  virtual bool CreateResource(Object& dev, Object& object, std::string* error) = 0;
  virtual void DestroyResource(Object& object) = 0;
  virtual void WriteBuffer(Object& buffer, std::uint32_t offset, std::uint32_t bytes,
                           const void* data) = 0;
  virtual void WriteLevel(Object& texture, std::uint32_t level, const RECT& rect,
                          const void* pixels) = 0;
  virtual void Clear(Object& dev, std::uint32_t flags, std::uint32_t color, float z,
                     std::uint32_t stencil) = 0;
  virtual void Draw(Object& dev, const DrawCall& call) = 0;
  virtual void Present(Object& dev) = 0;
  virtual bool ReadPixels(Object& dev, Object& surface, SurfacePixels* out) = 0;
};

std::unique_ptr<Driver> MakeGlDriver();
std::unique_ptr<Driver> MakeNullDriver();

// The handle table and the rules around it.
class Registry {
 public:
  Registry();
  Driver& driver() { return *driver_; }
  dx9::Backend kind() const { return kind_; }
  bool Select(dx9::Backend kind);
  bool tracing() const { return kind_ == dx9::Backend::Trace; }

  // A new object with one reference.
  Object& Add(Kind kind, Handle device, std::string origin);
  // The live object behind a handle of the given kind; records an error otherwise. 0 gives
  // nullptr without an error when allowZero.
  Object* Find(Handle handle, Kind kind, const char* call, bool allowZero = false);
  // The object behind a handle without any check (nullptr when there is none).
  Object* Get(Handle handle);
  Object* FindDevice(Handle handle, const char* call) { return Find(handle, Kind::Device, call); }
  // The level surface of a texture (a new one or one more reference).
  Object& SurfaceOf(Object& texture, std::uint32_t level);
  // Gives back one reference; destroys the object when none remain.
  void Release(Handle handle, Kind kind, const char* call);
  void AddRef(Object& object) { ++object.refs; }

  void Error(std::string text);
  const std::vector<std::string>& errors() const { return errors_; }
  void ClearErrors() { errors_.clear(); }
  std::vector<std::string> Unreleased() const;
  bool Empty() const { return objects_.empty(); }
  // Every live object, in handle order.
  std::vector<Object*> All() const;
  // Trace: forgets objects, errors and the record.
  void Forget();

  std::vector<trace::Call>& calls() { return calls_; }
  std::string& lastError() { return lastError_; }

 private:
  void Destroy(Object& object);
  void Unbind(Object& object);

  std::map<Handle, std::unique_ptr<Object>> objects_;
  Handle next_ = 1;
  dx9::Backend kind_ = dx9::Backend::Gl;
  std::unique_ptr<Driver> driver_;
  std::vector<std::string> errors_;
  std::vector<trace::Call> calls_;
  std::string lastError_;
};

Registry& Reg();

// Appends a call to the record (trace back end only).
trace::Call* Record(const char* name, std::initializer_list<double> args);
// Stores a created handle in the out-argument and at the end of the recorded call.
void Deliver(Handle* out, Handle handle, trace::Call* call);
// "name(args)", the origin of an object in reports.
std::string Describe(const char* name, std::initializer_list<double> args);

}  // namespace dx9::detail

// The flat functions name the registry's parts without the prefix.
namespace dx9 {
using detail::Deliver;
using detail::Describe;
using detail::Kind;
using detail::Object;
using detail::Record;
using detail::Reg;
}  // namespace dx9
