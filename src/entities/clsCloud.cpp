// The cloud pool's values and the dust it raises.
#include "entities/clsCloud.h"

#include <cmath>

#include "dx9_vb/d3d9_types.h"

namespace entities {

clsCloud::clsCloud()
    : ParticlePool(ParticleKind{
          4096, "\\3DEngine\\tex\\Cloud.png", "\\3DEngine\\ShaderCompiler\\Out\\Cloud.vsh.shader",
          "\\3DEngine\\ShaderCompiler\\Out\\Cloud.psh.shader", 1.0f, 400, -0.0025f,
          dx9::D3DBLEND_SRCALPHA, dx9::D3DBLEND_INVSRCALPHA, true}) {}

void clsCloud::Dust(const dx9::Vec3& at) {
  for (int k = 0; k < kDustPuffs; ++k) {
    const float angle = 2.0f * 3.14159265f * static_cast<float>(k) / kDustPuffs;
    const float c = std::cos(angle), s = std::sin(angle);
    Spawn(dx9::Vec3{at.x + 0.3f * c, at.y + 0.1f, at.z + 0.3f * s},
          dx9::Vec3{0.004f * c, 0.001f, 0.004f * s});
  }
}

}  // namespace entities
