// A record of everything a drawing pass reads (object handles, counts, matrices, as raw words):
// two passes with equal keys draw the same picture, so a picture kept from the first serves
// for the second.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"

namespace render {

class DrawKey {
 public:
  void AddWord(std::uint32_t word) { words_.push_back(word); }
  void AddFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    words_.push_back(bits);
  }
  void AddMatrix(const dx9::Matrix& m) {
    for (const auto& row : m.m)
      for (float f : row) AddFloat(f);
  }
  // The object's handle; 0 for none.
  template <typename Wrapper>
  void AddObject(const Ref<Wrapper>& object) {
    AddWord(object ? object->Ptr() : 0u);
  }
  // What a draw of an indexed triangle list from one vertex and one index buffer reads.
  void AddIndexedDraw(const Ref<Direct3DVertexBuffer9>& vertices,
                      const Ref<Direct3DIndexBuffer9>& indices, std::int32_t stride,
                      std::int32_t vertexCount, std::int32_t primitiveCount) {
    AddObject(vertices);
    AddObject(indices);
    AddWord(static_cast<std::uint32_t>(stride));
    AddWord(static_cast<std::uint32_t>(vertexCount));
    AddWord(static_cast<std::uint32_t>(primitiveCount));
  }

  bool operator==(const DrawKey&) const = default;

 private:
  std::vector<std::uint32_t> words_;
};

}  // namespace render
