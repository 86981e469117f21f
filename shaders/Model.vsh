// Icon items: c0-c3 world-view-projection, c8 the sun's direction and c9 the eye, both in the
// model's own space, c10 diffuse, c12-c15 world-light-projection. Lighting is done in the
// model's space, so the world matrix itself is not needed here.
out vec2 uv;
out vec3 objectPos;
out vec3 normal;
out vec4 lightClip;
flat out vec3 sunDir;
flat out vec3 eye;
flat out vec3 diffuseColor;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  lightClip = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  uv = TEXCOORD0.xy;
  objectPos = POSITION.xyz;
  normal = NORMAL.xyz;
  sunDir = c[8].xyz;
  eye = c[9].xyz;
  diffuseColor = c[10].rgb;
}
