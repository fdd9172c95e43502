#version 110
// Brightness, contrast, gamma and seeded grain.
// param = (Brightness, Contrast, Gamma), param2 = (Noise, Seed, NoiseUniformness).
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

// Three values in 0 .. 1 from a pixel position and a seed; the same pixel
// and seed always give the same values. Arithmetic only: no sine.
vec3 grain(vec2 p, float seed) {
  vec3 q = fract(vec3(p.xyx + seed * vec3(0.6180, 0.4142, 0.7320)) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yxz + 33.33);
  return fract((q.xxy + q.yzz) * q.zyx);
}

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 rgb = (c.rgb - 0.5) * param.y + 0.5 + param.x;
  rgb = clamp(rgb, 0.0, 1.0);
  if (param.z > 0.0 && param.z != 1.0) rgb = pow(rgb, vec3(1.0 / param.z));
  if (param2.x != 0.0) {
    vec3 own = grain(floor(gl_FragCoord.xy), mod(param2.y, 1000.0));
    vec3 n = mix(own, vec3(own.x), clamp(param2.z, 0.0, 1.0));
    rgb += (n - 0.5) * param2.x;
  }
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
