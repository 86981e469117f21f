// Screen-space sprites: positions arrive in clip space already.
out vec2 uv;

void main() {
  gl_Position = vec4(POSITION.xy, 0.0, 1.0);
  uv = TEXCOORD0.xy;
}
