#version 110
// Hue, saturation and intensity, each scaled and then biased.
// param = (HueScale, HueBias in degrees, SaturationScale),
// param2 = (SaturationBias, IntensityScale, IntensityBias).
// Intensity is the largest channel (the hexcone model).
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

vec3 toHsi(vec3 c) {
  float hi = max(c.r, max(c.g, c.b));
  float lo = min(c.r, min(c.g, c.b));
  float d = hi - lo;
  float h = 0.0;
  if (d > 0.0) {
    if (hi == c.r) h = mod((c.g - c.b) / d, 6.0);
    else if (hi == c.g) h = (c.b - c.r) / d + 2.0;
    else h = (c.r - c.g) / d + 4.0;
  }
  return vec3(h * 60.0, hi > 0.0 ? d / hi : 0.0, hi);
}

vec3 fromHsi(vec3 hsi) {
  float h = mod(hsi.x, 360.0) / 60.0;
  vec3 k = clamp(abs(mod(h + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
  return hsi.z * mix(vec3(1.0), k, hsi.y);
}

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 hsi = toHsi(c.rgb);
  hsi.x = hsi.x * param.x + param.y;
  hsi.y = clamp(hsi.y * param.z + param2.x, 0.0, 1.0);
  hsi.z = clamp(hsi.z * param2.y + param2.z, 0.0, 1.0);
  gl_FragColor = vec4(fromHsi(hsi), c.a);
}
