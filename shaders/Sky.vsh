// Sky domes: c0-c3 the camera's rotation and projection. The dome's own position gives the
// texture coordinates: u around the horizon, v from the apex (0) to the rim (1). The domes lie
// on the far plane (depth 1), behind everything drawn before them.
out vec3 dome;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  gl_Position.z = gl_Position.w;
  dome = POSITION.xyz;
}
