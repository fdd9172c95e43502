#version 110
// PP Sharpen at Sharpness 1 on an image read texel by texel (nearest
// filtering): the 3 x 3 binomial blur (1 2 1 by 1 2 1, / 16) from its nine
// texels, what the four bilinear taps of pp_sharpen.frag give there.
// param = (Sharpness, Intensity, -).
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y));
  vec4 c = texture2D(t0, uv);
  vec3 sides = texture2D(t0, uv + vec2(px.x, 0.0)).rgb + texture2D(t0, uv - vec2(px.x, 0.0)).rgb +
               texture2D(t0, uv + vec2(0.0, px.y)).rgb + texture2D(t0, uv - vec2(0.0, px.y)).rgb;
  vec3 corners = texture2D(t0, uv + px).rgb + texture2D(t0, uv - px).rgb +
                 texture2D(t0, uv + vec2(px.x, -px.y)).rgb +
                 texture2D(t0, uv + vec2(-px.x, px.y)).rgb;
  vec3 blur = (4.0 * c.rgb + 2.0 * sides + corners) * (1.0 / 16.0);
  vec3 rgb = c.rgb + (c.rgb - blur) * param.y;
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
