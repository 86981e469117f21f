// The blast pool's values.
#include "entities/clsBlast.h"

#include "dx9_vb/d3d9_types.h"

namespace entities {

clsBlast::clsBlast()
    : ParticlePool(ParticleKind{256, "\\3DEngine\\tex\\blast.png",
                                "\\3DEngine\\ShaderCompiler\\Out\\Splash.vsh.shader",
                                "\\3DEngine\\ShaderCompiler\\Out\\Splash.psh.shader", 2.0f, 12,
                                -0.08f, dx9::D3DBLEND_ONE, dx9::D3DBLEND_INVSRCCOLOR, false}) {}

}  // namespace entities
