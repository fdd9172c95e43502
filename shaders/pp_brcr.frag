#version 110
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;
varying vec4 seeded;
varying float uniformness;

vec3 grain(vec2 p) {
  vec3 q = fract((p.xyx + seeded.xyz) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yxz + 33.33);
  return fract((q.xxy + q.yzz) * q.zyx);
}

void main() {
  vec4 c = texture2D(t0, uv);
  vec3 rgb = (c.rgb - 0.5) * param.y + 0.5 + param.x;
  rgb = clamp(rgb, 0.0, 1.0);
  if (param.z > 0.0 && param.z != 1.0) rgb = pow(rgb, vec3(seeded.w));
  if (param2.x != 0.0) {
    vec3 own = grain(gl_FragCoord.xy);
    vec3 n = mix(own, own.xxx, uniformness);
    rgb += (n - 0.5) * param2.x;
  }
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
