#version 110
// Brightness, contrast, gamma and seeded grain.
// param = (Brightness, Contrast, Gamma), param2 = (Noise, Seed, NoiseUniformness).
// t1 holds the grain: 256 x 256 texels of random bytes, repeating, read
// unfiltered, one texel a pixel from where the seed starts.
uniform sampler2D t0;
uniform sampler2D t1;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;
varying vec4 grainAt;

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 rgb = (c.rgb - 0.5) * param.y + 0.5 + param.x;
  rgb = clamp(rgb, 0.0, 1.0);
  if (param.z > 0.0 && param.z != 1.0) rgb = pow(rgb, vec3(grainAt.z));
  if (param2.x != 0.0) {
    vec3 own = texture2D(t1, gl_FragCoord.xy * (1.0 / 256.0) + grainAt.xy).rgb;
    vec3 n = mix(own, own.xxx, grainAt.w);
    rgb += (n - 0.5) * param2.x;
  }
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
