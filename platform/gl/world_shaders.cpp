/*
 * Holds the GLSL sources for the lit world, the depth-only pass, the upscale, the sky and the
 * particles. They are complete programs' halves except the world's fragment body, which has no
 * version line and compiles only behind the header WorldFragment writes. Each fragment stage's
 * inputs must match its vertex stage's outputs by name and type. The sky gradient stands both in
 * the world body and in the sky shader, so a change to one must be made to the other or fog and
 * reflections stop matching the sky.
 */
#include "platform/gl/world_shaders.h"

#include <string>

namespace sb {

// Per vertex: position, normal, colour, (paint, lamp, tintable, gloss). Per instance: the
// object's matrix, its tint, (lit lamps, paint for plain vertices, glow, -).
const char* const WorldShaders::kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uvec4 aMisc;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iExtra;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
out float vGloss;
flat out uint vLamp;
flat out uint vLit;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation with a scale along each axis.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                 dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vColor = aMisc.z != 0u ? aColor * iTint : aColor;
  vGloss = float(aMisc.w) / 255.0;
  vLamp = aMisc.y;
  vLit = aMisc.y != 0u ? ((uint(iExtra.x) >> aMisc.y) & 1u) : 0u;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// Patterns are computed from world position, so they run on across neighbouring objects and slide
// over moving ones. h measures along a wall: for a normal of (1, 0, 0) it is w.z; the 1e-5 keeps a
// level surface from normalising a zero vector. Odd brick rows shift by half a brick. The depth
// offset of 0.0015 keeps a surface from shadowing itself. The wet reflection uses `view` from the
// highlight's block, so WET must stay in that block's condition. Lamps replace the lighting but
// still fade into fog: with uFog (50, 150), a distance of 100 is half fog.
const char* const WorldShaders::kWorldFragmentBody = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
in float vGloss;
flat in uint vLamp;
flat in uint vLit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec2 uFog;
uniform float uWet;
uniform float uTime;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec4 uHeadPos;
uniform vec3 uHeadDir;
out vec4 fragColor;

float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
float Line(float x, float width) { float f = abs(fract(x) - 0.5); return smoothstep(0.5 - width, 0.5 - width * 0.5, f); }

vec3 SkyAt(vec3 dir) {
  return mix(uHorizon, uZenith, smoothstep(0.0, 0.6, dir.y));
}

float Shadow() {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  // Outside the map's box (clamped to the border) a lookup finds nothing nearer: lit.
  float z = min(p.z, 1.0) - 0.0015;
#if SHADOW_TAPS == 1
  // One lookup is already a filtered 2 x 2 comparison.
  return texture(uShadowMap, vec3(p.xy, z));
#else
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.7, -0.7) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.7, -0.7) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.7, 0.7) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.7, 0.7) * uShadowTexel, z));
  return s / 4.0;
#endif
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = vColor.rgb;
  float gloss = vGloss;
  vec3 w = vWorld;
  float wall = 1.0 - abs(n.y);
  float h = dot(w.xz, normalize(vec2(-n.z, n.x) + vec2(1e-5)));
  // Roads, paint, slabs and concrete: what rain darkens and glosses.
  const bool ground = SURFACE == 1 || SURFACE == 2 || SURFACE == 4 || SURFACE == 7;
#if SURFACE == 1         // asphalt
    albedo *= 0.9 + 0.1 * (Hash(floor(w.xz * 9.0)) - 0.5) + 0.1 * Noise(w.xz * 0.7);
#elif SURFACE == 2  // lane paint
    albedo *= 0.92 + 0.08 * Noise(w.xz * 6.0);
#elif SURFACE == 3  // kerb: blocks
    albedo *= 0.9 + 0.1 * step(0.5, fract((floor(w.x) + floor(w.z)) * 0.5));
#elif SURFACE == 4  // pavement: slabs
    vec2 g = w.xz / 0.9;
    albedo *= (1.0 - 0.14 * max(Line(g.x + 0.5, 0.06), Line(g.y + 0.5, 0.06))) * (0.95 + 0.08 * Hash(floor(g)));
#elif SURFACE == 5  // grass
    albedo *= 0.86 + 0.22 * Noise(w.xz * 0.35);
#elif SURFACE == 6  // water: ripples that move
    float r = sin(w.x * 1.7 + uTime * 1.3) * sin(w.z * 1.3 - uTime * 1.1);
    n = normalize(n + vec3(0.08 * r, 0.0, 0.08 * cos(w.x * 1.1 + uTime)));
    albedo = mix(albedo, vec3(0.37, 0.66, 0.88), 0.25 + 0.2 * r);
    gloss = 0.9;
#elif SURFACE == 7  // concrete: panels
    vec2 g = w.xz / 4.0;
    albedo *= (0.92 + 0.1 * Noise(w.xz * 1.5)) * (1.0 - 0.12 * max(Line(g.x + 0.5, 0.01), Line(g.y + 0.5, 0.01)));
#elif SURFACE == 9  // brick courses
    float row = floor(w.y / 0.26);
    float u = h / 0.52 + 0.5 * mod(row, 2.0);
    float mortar = max(Line(w.y / 0.26 + 0.5, 0.08), Line(u + 0.5, 0.05) * wall);
    albedo *= 0.9 + 0.16 * Hash(vec2(floor(u), row));
    albedo = mix(albedo, vec3(0.82, 0.78, 0.72), mortar * wall);
#elif SURFACE == 10 // wood grain
    albedo *= 0.85 + 0.15 * Noise(vec2(h * 2.0 + w.y * 0.3, w.y * 14.0 + h));
#elif SURFACE == 11 // glass: the sky in it
    vec3 v = normalize(w - uCameraPos);
    vec3 r = reflect(v, n);
    albedo = mix(albedo, SkyAt(r), 0.35);
    gloss = 0.9;
#elif SURFACE == 12
  if (wall > 0.6 && w.y > 0.4) {  // a wall with a window grid
    vec2 g = vec2(h / 2.6, w.y / 3.2);
    vec2 f = fract(g);
    float win = step(0.22, f.x) * step(f.x, 0.78) * step(0.3, f.y) * step(f.y, 0.8);
    float frame = step(0.18, f.x) * step(f.x, 0.82) * step(0.26, f.y) * step(f.y, 0.84) - win;
    vec3 v = normalize(w - uCameraPos);
    vec3 glass = mix(vec3(0.17, 0.23, 0.3), SkyAt(reflect(v, n)), 0.4) * (0.9 + 0.2 * Hash(floor(g)));
    albedo = mix(albedo, vec3(0.95), frame * 0.8);
    albedo = mix(albedo, glass, win);
    gloss = mix(gloss, 0.8, win);
  }
#elif SURFACE == 13 // tyre tread
    albedo *= 0.8 + 0.3 * step(0.5, fract(atan(n.y, n.z) * 3.0));
#elif SURFACE == 15 // leaves: clumps
    albedo *= 0.78 + 0.34 * Noise(w.xz * 1.7 + w.y * 1.3);
#elif SURFACE == 16 // roof tiles
    albedo *= 1.0 - 0.18 * Line(w.y / 0.32 + 0.5, 0.12) - 0.06 * Hash(vec2(floor(h / 0.4), floor(w.y / 0.32)));
#elif SURFACE == 17 // cloth
    albedo *= 0.94 + 0.06 * Noise(w.xy * 20.0 + w.z * 7.0);
#endif
#if WET
  if (ground) {  // a wet road is darker and shows the sky
    albedo *= 1.0 - 0.35 * uWet;
    gloss = max(gloss, 0.6 * uWet);
  }
#endif

  float diffuse = max(dot(n, -uSunDir), 0.0);
  float shadow = diffuse > 0.0 ? Shadow() : 1.0;
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + uSunColor * diffuse * shadow);
#if SPECULAR || SURFACE == 6 || SURFACE == 11 || SURFACE == 12 || WET
  vec3 view = normalize(uCameraPos - w);
  vec3 hv = normalize(view - uSunDir);
  lit += uSunColor * gloss * pow(max(dot(n, hv), 0.0), 48.0) * shadow * 0.6;
#endif
#if WET
  if (ground) lit += SkyAt(reflect(-view, n)) * 0.25 * uWet * pow(1.0 - max(dot(n, view), 0.0), 3.0);
#endif
#if HEADLIGHTS
  {  // the bus's headlights on what is ahead of it
    vec3 l = w - uHeadPos.xyz;
    float d = length(l);
    float cone = smoothstep(0.8, 0.93, dot(l / max(d, 1e-3), uHeadDir));
    lit += albedo * vec3(1.0, 0.93, 0.75) * cone * clamp(1.0 - d / 40.0, 0.0, 1.0) *
           max(dot(n, -l / max(d, 1e-3)), 0.0) * 1.4;
  }
#endif
#if LAMPS
  if (vLamp != 0u) {
    if (vLit != 0u) {
      float pulse = vLamp == 6u ? 0.15 * sin(uTime * 4.0) : 0.0;
      lit = vColor.rgb * (1.35 + pulse);
    } else if (vLamp == 2u) {
      lit = vColor.rgb * 0.5;  // tail lamps glow a little while not braking
    } else if (vLamp >= 7u && vLamp <= 9u) {
      lit = vColor.rgb * 0.15;
    }
  }
#endif
  float dist = length(w - uCameraPos);
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
  // Fog takes the sky's colour just above the horizon.
  fragColor = vec4(mix(lit, SkyAt(vec3(0.0, 0.02, 0.0)), fog * fog * (3.0 - 2.0 * fog)), 1.0);
}
)";

// The version line has to come first, and the body tests these macros with #if, so each must be
// defined, as 0 when off. Paint's numeric values are the SURFACE numbers the body branches on; one
// without a branch keeps the plain vertex colour. ShadowTaps 0 removes the lookup, 1 makes one,
// and other values make four. Surface 4 with one tap in the rain gives SURFACE 4, SHADOW_TAPS 1,
// WET 1, and so gets the highlight even with SPECULAR 0.
std::string WorldShaders::WorldFragment(const Variant& v) {
  // The software rasteriser runs both sides of every branch, so each surface, filter and
  // weather gets a program of its own rather than one program that picks at run time, and
  // the highlight and the lamps are left out where no triangle of the surface has them.
  return "#version 330 core\n#define SURFACE " + std::to_string(static_cast<int>(v.Paint)) +
         "\n#define SHADOW_TAPS " + std::to_string(v.ShadowTaps) + "\n#define WET " +
         (v.Wet ? "1" : "0") + "\n#define HEADLIGHTS " + (v.Headlights ? "1" : "0") +
         "\n#define SPECULAR " + (v.Specular ? "1" : "0") + "\n#define LAMPS " +
         (v.Lamps ? "1" : "0") + "\n" + kWorldFragmentBody;
}

// Position and matrix sit at the same locations as in the world's vertex shader, so the same
// buffers can feed both. The matrix comes in as columns, with the translation in iModel3: (5, 0,
// 2, 1) moves the vertex (1, 0, 0) to (6, 0, 2). The world's uShadowMatrix must equal the
// uViewProj the map was drawn with, without a bias, because the fragment body does the step from
// −1..1 to 0..1 itself.
const char* const WorldShaders::kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any fragment code, and no colour output is needed for a framebuffer
// that has no colour buffer. As nothing is discarded, each triangle casts as a solid one.
const char* const WorldShaders::kDepthFragment = R"(#version 330 core
void main() {}
)";

// A strip of four corners over the whole window; each pixel samples the world's picture at its
// own centre, as a stretching copy does.
const char* const WorldShaders::kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vUv runs from 0 to 1 over the window, so the texture's own filter decides how the stretch looks.
// From 960 to 1920 pixels wide, the first window pixel samples at 0.5 / 1920, a quarter of the way
// into the first texel.
const char* const WorldShaders::kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = texture(uScene, vUv);
}
)";

// Three vertices at (-1, -1), (3, -1) and (-1, 3) make one triangle that covers the whole window
// without a diagonal seam. Depth comes out as exactly 1, the far plane, so against a buffer
// cleared to 1 a depth test passes only if it accepts equal values.
const char* const WorldShaders::kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const WorldShaders::kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 c = mix(uHorizon, uZenith, smoothstep(0.0, 0.6, dir.y));
  float sun = max(dot(dir, -uSunDir), 0.0);
  c += vec3(1.0, 0.95, 0.8) * uSunGlow * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.15);
  fragColor = vec4(c, 1.0);
}
)";

// Per instance: (position, size), colour (premultiplied; alpha 0 adds light), (spin, stretch,
// screen-space flag, -).
const char* const WorldShaders::kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iExtra;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uAspect;
out vec2 vCorner;
out vec4 vColor;
flat out float vSquare;
void main() {
  vec2 c = vec2((gl_VertexID & 1) == 0 ? -0.5 : 0.5, (gl_VertexID & 2) == 0 ? -0.5 : 0.5);
  vCorner = c * 2.0;
  vColor = iColor;
  float s = sin(iExtra.x), k = cos(iExtra.x);
  vec2 r = vec2(c.x * k - c.y * s, c.x * s + c.y * k);
  vSquare = iExtra.z;
  if (iExtra.z > 0.5) {  // confetti drawn over the view, in its own screen coordinates
    gl_Position = vec4(iPosSize.xy + r * iPosSize.w * vec2(1.0 / uAspect, 1.0), -0.999, 1.0);
  } else {
    vec3 p = iPosSize.xyz + (uRight * r.x + uUp * r.y * iExtra.y) * iPosSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
  }
}
)";

// Round particles fade with the squared distance from the centre: a corner value of (0.5, 0.5)
// gives 0.5, and from a distance of 1 outwards the pixel is dropped. Square ones stay solid to the
// edge. The fade scales alpha along with the colour because the colour is premultiplied; scaling
// only one would break the blend.
const char* const WorldShaders::kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
flat in float vSquare;
out vec4 fragColor;
void main() {
  float fade = vSquare > 0.5 ? 1.0 : clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
  if (fade <= 0.0) discard;
  fragColor = vColor * fade;
}
)";

}  // namespace sb
