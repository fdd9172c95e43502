#version 110
// Brightness, contrast, gamma and seeded grain.
// param = (Brightness, Contrast, Gamma), param2 = (Noise, Seed, NoiseUniformness).
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

// A value in 0 .. 1 from a pixel position and a seed; the same pixel and
// seed always give the same value.
float grain(vec2 p, float seed) {
  return fract(sin(dot(p + seed * vec2(0.6180, 0.4142), vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 rgb = (c.rgb - 0.5) * param.y + 0.5 + param.x;
  float gamma = param.z > 0.0 ? param.z : 1.0;
  rgb = pow(clamp(rgb, 0.0, 1.0), vec3(1.0 / gamma));
  if (param2.x != 0.0) {
    vec2 p = floor(gl_FragCoord.xy);
    float seed = fract(param2.y * 0.01234) * 1000.0;
    vec3 own = vec3(grain(p, seed), grain(p, seed + 17.0), grain(p, seed + 31.0));
    vec3 n = mix(own, vec3(own.x), clamp(param2.z, 0.0, 1.0));
    rgb += (n - 0.5) * param2.x;
  }
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
