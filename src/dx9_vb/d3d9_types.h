// Direct3D 9 structures and numbers as the system passes them to dx9_vb: the presentation
// parameters, vertex-declaration elements, surface descriptions, and the state, format, pool,
// primitive and result numbers with their Direct3D 9 values.
#pragma once
#include <cstdint>

namespace dx9 {

// The 8-byte vertex-declaration element.
struct D3DVERTEXELEMENT9 {
  std::uint16_t Stream;
  std::uint16_t Offset;
  std::uint8_t Type;
  std::uint8_t Method;
  std::uint8_t Usage;
  std::uint8_t UsageIndex;
};
static_assert(sizeof(D3DVERTEXELEMENT9) == 8);

// Presentation parameters, fields in Direct3D 9's order. hDeviceWindow is 0 in this system
// (the device window is the one given to d3d_CreateDevice).
struct D3DPRESENT_PARAMETERS {
  std::uint32_t BackBufferWidth;
  std::uint32_t BackBufferHeight;
  std::uint32_t BackBufferFormat;
  std::uint32_t BackBufferCount;
  std::uint32_t MultiSampleType;
  std::uint32_t MultiSampleQuality;
  std::uint32_t SwapEffect;
  std::uintptr_t hDeviceWindow;
  std::int32_t Windowed;
  std::int32_t EnableAutoDepthStencil;
  std::uint32_t AutoDepthStencilFormat;
  std::uint32_t Flags;
  std::uint32_t FullScreen_RefreshRateInHz;
  std::uint32_t PresentationInterval;
};

// The 32-byte surface description.
struct D3DSURFACE_DESC {
  std::uint32_t Format;
  std::uint32_t Type;
  std::uint32_t Usage;
  std::uint32_t Pool;
  std::uint32_t MultiSampleType;
  std::uint32_t MultiSampleQuality;
  std::uint32_t Width;
  std::uint32_t Height;
};
static_assert(sizeof(D3DSURFACE_DESC) == 32);

// A rectangle in pixels: left and top inside, right and bottom outside.
struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// Results.
inline constexpr std::int32_t D3D_OK = 0;
inline constexpr std::int32_t D3DERR_DEVICELOST = static_cast<std::int32_t>(0x88760868u);
inline constexpr std::int32_t D3DERR_DEVICENOTRESET = static_cast<std::int32_t>(0x88760869u);
inline constexpr std::int32_t D3DERR_INVALIDCALL = static_cast<std::int32_t>(0x8876086Cu);
inline constexpr std::int32_t D3DERR_NOTAVAILABLE = static_cast<std::int32_t>(0x8876086Au);
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);

// Device creation behaviour flags.
inline constexpr std::uint32_t D3DCREATE_FPU_PRESERVE = 0x02;
inline constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x04;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// Presentation.
inline constexpr std::uint32_t D3DSWAPEFFECT_DISCARD = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Formats.
inline constexpr std::uint32_t D3DFMT_UNKNOWN = 0;
inline constexpr std::uint32_t D3DFMT_A8R8G8B8 = 21;
inline constexpr std::uint32_t D3DFMT_X8R8G8B8 = 22;
inline constexpr std::uint32_t D3DFMT_D24S8 = 75;
inline constexpr std::uint32_t D3DFMT_D24X8 = 77;
inline constexpr std::uint32_t D3DFMT_INDEX16 = 101;
inline constexpr std::uint32_t D3DFMT_INDEX32 = 102;
inline constexpr std::uint32_t D3DFMT_R32F = 114;
// A 16-bit depth texture whose samples read its depth ('DF16'), and a render target without
// memory ('NULL') for passes that write depth only.
inline constexpr std::uint32_t D3DFMT_DF16 = 0x36314644;
inline constexpr std::uint32_t D3DFMT_NULL = 0x4C4C554E;

// Pools.
inline constexpr std::uint32_t D3DPOOL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPOOL_MANAGED = 1;
inline constexpr std::uint32_t D3DPOOL_SYSTEMMEM = 2;

// Usages of resources.
inline constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x01;
inline constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x02;
inline constexpr std::uint32_t D3DUSAGE_WRITEONLY = 0x08;
inline constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x200;

// Resource types (D3DSURFACE_DESC::Type).
inline constexpr std::uint32_t D3DRTYPE_SURFACE = 1;
inline constexpr std::uint32_t D3DRTYPE_TEXTURE = 3;

// Vertex formats (recorded only: drawing uses vertex declarations).
inline constexpr std::uint32_t D3DFVF_XYZ = 0x002;

// Clear flags.
inline constexpr std::uint32_t D3DCLEAR_TARGET = 1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 2;
inline constexpr std::uint32_t D3DCLEAR_STENCIL = 4;

// Primitive types.
inline constexpr std::uint32_t D3DPT_POINTLIST = 1;
inline constexpr std::uint32_t D3DPT_LINELIST = 2;
inline constexpr std::uint32_t D3DPT_LINESTRIP = 3;
inline constexpr std::uint32_t D3DPT_TRIANGLELIST = 4;
inline constexpr std::uint32_t D3DPT_TRIANGLESTRIP = 5;
inline constexpr std::uint32_t D3DPT_TRIANGLEFAN = 6;

// Render states and their values.
inline constexpr std::uint32_t D3DRS_ZENABLE = 7;
inline constexpr std::uint32_t D3DRS_ZWRITEENABLE = 14;
inline constexpr std::uint32_t D3DRS_SRCBLEND = 19;
inline constexpr std::uint32_t D3DRS_DESTBLEND = 20;
inline constexpr std::uint32_t D3DRS_CULLMODE = 22;
inline constexpr std::uint32_t D3DRS_ZFUNC = 23;
inline constexpr std::uint32_t D3DRS_ALPHABLENDENABLE = 27;
inline constexpr std::uint32_t D3DRS_LIGHTING = 137;

inline constexpr std::uint32_t D3DBLEND_ZERO = 1;
inline constexpr std::uint32_t D3DBLEND_ONE = 2;
inline constexpr std::uint32_t D3DBLEND_SRCCOLOR = 3;
inline constexpr std::uint32_t D3DBLEND_INVSRCCOLOR = 4;
inline constexpr std::uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr std::uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr std::uint32_t D3DBLEND_DESTALPHA = 7;
inline constexpr std::uint32_t D3DBLEND_INVDESTALPHA = 8;
inline constexpr std::uint32_t D3DBLEND_DESTCOLOR = 9;
inline constexpr std::uint32_t D3DBLEND_INVDESTCOLOR = 10;

inline constexpr std::uint32_t D3DCULL_NONE = 1;
inline constexpr std::uint32_t D3DCULL_CW = 2;
inline constexpr std::uint32_t D3DCULL_CCW = 3;

inline constexpr std::uint32_t D3DCMP_NEVER = 1;
inline constexpr std::uint32_t D3DCMP_LESS = 2;
inline constexpr std::uint32_t D3DCMP_EQUAL = 3;
inline constexpr std::uint32_t D3DCMP_LESSEQUAL = 4;
inline constexpr std::uint32_t D3DCMP_GREATER = 5;
inline constexpr std::uint32_t D3DCMP_NOTEQUAL = 6;
inline constexpr std::uint32_t D3DCMP_GREATEREQUAL = 7;
inline constexpr std::uint32_t D3DCMP_ALWAYS = 8;

// Sampler states and their values.
inline constexpr std::uint32_t D3DSAMP_ADDRESSU = 1;
inline constexpr std::uint32_t D3DSAMP_ADDRESSV = 2;
inline constexpr std::uint32_t D3DSAMP_ADDRESSW = 3;
inline constexpr std::uint32_t D3DSAMP_BORDERCOLOR = 4;
inline constexpr std::uint32_t D3DSAMP_MAGFILTER = 5;
inline constexpr std::uint32_t D3DSAMP_MINFILTER = 6;
inline constexpr std::uint32_t D3DSAMP_MIPFILTER = 7;
inline constexpr std::uint32_t D3DSAMP_MIPMAPLODBIAS = 8;
inline constexpr std::uint32_t D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr std::uint32_t D3DSAMP_MAXANISOTROPY = 10;

inline constexpr std::uint32_t D3DTEXF_NONE = 0;
inline constexpr std::uint32_t D3DTEXF_POINT = 1;
inline constexpr std::uint32_t D3DTEXF_LINEAR = 2;
inline constexpr std::uint32_t D3DTEXF_ANISOTROPIC = 3;

inline constexpr std::uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr std::uint32_t D3DTADDRESS_MIRROR = 2;
inline constexpr std::uint32_t D3DTADDRESS_CLAMP = 3;
inline constexpr std::uint32_t D3DTADDRESS_BORDER = 4;

// Vertex-declaration element types, methods and usages.
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT1 = 0;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT2 = 1;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT3 = 2;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT4 = 3;
inline constexpr std::uint8_t D3DDECLTYPE_D3DCOLOR = 4;
inline constexpr std::uint8_t D3DDECLTYPE_UBYTE4 = 5;
inline constexpr std::uint8_t D3DDECLTYPE_UNUSED = 17;

inline constexpr std::uint8_t D3DDECLMETHOD_DEFAULT = 0;

inline constexpr std::uint8_t D3DDECLUSAGE_POSITION = 0;
inline constexpr std::uint8_t D3DDECLUSAGE_BLENDWEIGHT = 1;
inline constexpr std::uint8_t D3DDECLUSAGE_BLENDINDICES = 2;
inline constexpr std::uint8_t D3DDECLUSAGE_NORMAL = 3;
inline constexpr std::uint8_t D3DDECLUSAGE_PSIZE = 4;
inline constexpr std::uint8_t D3DDECLUSAGE_TEXCOORD = 5;
inline constexpr std::uint8_t D3DDECLUSAGE_TANGENT = 6;
inline constexpr std::uint8_t D3DDECLUSAGE_BINORMAL = 7;
inline constexpr std::uint8_t D3DDECLUSAGE_POSITIONT = 9;
inline constexpr std::uint8_t D3DDECLUSAGE_COLOR = 10;

// D3DX texture loader values.
inline constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
inline constexpr std::uint32_t D3DX_FILTER_NONE = 1;
inline constexpr std::uint32_t D3DX_FILTER_POINT = 2;
inline constexpr std::uint32_t D3DX_FILTER_LINEAR = 3;
inline constexpr std::uint32_t D3DX_FILTER_TRIANGLE = 4;
inline constexpr std::uint32_t D3DX_FILTER_BOX = 5;

}  // namespace dx9
