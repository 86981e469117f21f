// Shared by every pixel shader (placed before each one by the build): the sun's shadow from
// the shadow map on stage 3, and the fog of the pixel constants c1 and c2.

vec3 SafeNormalize(vec3 v) {
  float len = length(v);
  return len > 0.0 ? v / len : vec3(0.0);
}

// 1 where the sun reaches the point, 0 in shadow, soft at the edges. lightClip is the point in
// the light's clip space (c12-c15); cosine is N.L of the surface, for a slope-scaled bias.
float ShadowFactor(vec4 lightClip, float cosine) {
  vec3 p = lightClip.xyz / lightClip.w;
  vec2 st = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);  // texture row 0 is the light's top
  if (st.x <= 0.0 || st.x >= 1.0 || st.y <= 0.0 || st.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0006 + 0.0015 * (1.0 - clamp(cosine, 0.0, 1.0));
  vec2 texel = 1.0 / vec2(textureSize(s3, 0));
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += p.z - bias <= texture(s3, st + vec2(x, y) * texel).r ? 1.0 : 0.0;
  return lit / 9.0;
}

// Squared-exponential fog by distance from the eye: c1.w is the density, c2 the colour.
vec3 ApplyFog(vec3 color, float distance) {
  float d = distance * c[1].w;
  return mix(color, c[2].rgb, clamp(1.0 - exp(-d * d), 0.0, 1.0));
}

#line 1
