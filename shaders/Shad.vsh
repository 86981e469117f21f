// Shadow pass: the point in the light's clip space (c0-c3 = world x light view x light
// projection); its depth goes to the shadow map.
void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
}
