#version 110
// Hue, saturation and intensity, each scaled and then biased.
// param = (HueScale, HueBias in degrees, SaturationScale),
// param2 = (SaturationBias, IntensityScale, IntensityBias).
// Intensity is the largest channel (the hexcone model).
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

// Branch-free hexcone conversions; hue in turns (0 .. 1).
vec3 toHsi(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1.0e-10)), d / (q.x + 1.0e-10), q.x);
}

vec3 fromHsi(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 hsi = toHsi(c.rgb);
  hsi.x = hsi.x * param.x + param.y / 360.0;
  hsi.y = clamp(hsi.y * param.z + param2.x, 0.0, 1.0);
  hsi.z = clamp(hsi.z * param2.y + param2.z, 0.0, 1.0);
  gl_FragColor = vec4(fromHsi(hsi), c.a);
}
