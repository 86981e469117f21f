// Blasts: the centre in clip space (c0-c3 view-projection), the corner pushed out on the
// screen by its direction (NORMAL.xy, already divided by the aspect ratio) times its size.
out vec2 uv;
out float intensity;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  vec4 clip = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  clip.xy += NORMAL.xy * NORMAL.z;
  gl_Position = clip;
  uv = TEXCOORD0.xy;
  intensity = NORMAL.w;
}
