// The cloud pool's values.
#include "entities/clsCloud.h"

#include "dx9_vb/d3d9_types.h"

namespace entities {

clsCloud::clsCloud()
    : ParticlePool(ParticleKind{
          4096, "\\3DEngine\\tex\\Cloud.png", "\\3DEngine\\ShaderCompiler\\Out\\Cloud.vsh.shader",
          "\\3DEngine\\ShaderCompiler\\Out\\Cloud.psh.shader", 1.0f, 400, -0.0025f,
          dx9::D3DBLEND_SRCALPHA, dx9::D3DBLEND_INVSRCALPHA, true}) {}

}  // namespace entities
