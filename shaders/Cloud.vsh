// Cloud puffs: as the blasts, and the centre in the light's clip space (c12-c15) for the
// shadow.
out vec2 uv;
out float opacity;
out vec4 lightClip;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  vec4 clip = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  clip.xy += NORMAL.xy * NORMAL.z;
  gl_Position = clip;
  lightClip = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  uv = TEXCOORD0.xy;
  opacity = NORMAL.w;
}
