// Map geometry, main pass. c0-c3 world-view-projection, c8 sun direction, c9 eye, c10 diffuse,
// c11 specular, c12-c15 world-light-projection. Moving sectors only translate, so the vertex's
// own frame serves as the world frame for lighting.
out vec2 uv;
out vec3 worldPos;
out vec3 tangent;
out vec3 binormal;
out vec3 normal;
out vec4 lightClip;
flat out vec3 sunDir;
flat out vec3 eye;
flat out vec3 diffuseColor;
flat out vec3 specularColor;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  lightClip = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  uv = TEXCOORD0.xy;
  worldPos = POSITION.xyz;
  tangent = TANGENT.xyz;
  binormal = BINORMAL.xyz;
  normal = NORMAL.xyz;
  sunDir = c[8].xyz;
  eye = c[9].xyz;
  diffuseColor = c[10].rgb;
  specularColor = c[11].rgb;
}
