// Wall buttons, with the items' register layout (c0-c3 world-view-projection, c8 sun and c9
// eye in the model's space, c10 diffuse, c11 specular, c12-c15 world-light-projection). The
// plate's rounded normals do the shading, so the light is worked out per vertex.
out vec2 uv;
out vec4 lightClip;
out float diffuse;
out float specular;
out float eyeDistance;
flat out vec3 diffuseColor;
flat out vec3 specularColor;

void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  lightClip = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  uv = TEXCOORD0.xy;
  vec3 n = normalize(NORMAL.xyz);
  vec3 l = length(c[8].xyz) > 0.0 ? normalize(c[8].xyz) : vec3(0.0);
  vec3 toEye = c[9].xyz - p.xyz;
  vec3 h = l + (length(toEye) > 0.0 ? normalize(toEye) : vec3(0.0));
  diffuse = max(dot(n, l), 0.0);
  specular = length(h) > 0.0 ? pow(max(dot(n, normalize(h)), 0.0), 16.0) : 0.0;
  eyeDistance = length(toEye);
  diffuseColor = c[10].rgb;
  specularColor = c[11].rgb;
}
