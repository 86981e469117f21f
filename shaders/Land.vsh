// Terrain, main pass: c0-c3 view-projection, c8 sun direction, c10 diffuse colour, c12-c15
// light projection. The ground textures repeat every 8 units; the blend mask spans the whole
// 256 x 256 terrain. Fog goes by the depth in view (clip w): c9 is not the eye here, the
// buttons drawn just before leave it in their own space.
out vec2 groundUV;
out vec2 maskUV;
out float viewDepth;
out vec3 normal;
out vec4 lightClip;
flat out vec3 sunDir;
flat out vec3 diffuseColor;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  lightClip = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  groundUV = POSITION.xz / 8.0;
  maskUV = POSITION.xz / 256.0;
  viewDepth = gl_Position.w;
  normal = NORMAL.xyz;
  sunDir = c[8].xyz;
  diffuseColor = c[10].rgb;
}
