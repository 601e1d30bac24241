// SPDX-License-Identifier: MIT
#include "platform/render/shaders.h"

namespace sky::shaders {

// GLSL sources for the renderer's passes: lit surfaces, scenery, shadow depth, sky, sky objects,
// particles, frame copy and UI. Each vertex source is paired with the fragment source of the same
// name, whose inputs must match its outputs in name and type. The texts have no #version line and
// don't define SHADOWS, TEXTURED, SPOTS or LIGHT_COUNT, so these must be put in front before
// compiling, with the same SHADOWS value for both lit stages. The lit and scenery shaders share
// the fog formula and the soft shoulder, so a change to one belongs in the other, or course and
// landscape will stop matching.
const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aSurface;  // own finish: specular, shininess (0 = the material's), reflection, tint share
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
#if SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;  // the sun's projection is orthographic: w is 1, so it is neither passed nor divided by
#endif
uniform vec3 uCameraPosition;
uniform float uFogDensity;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSunColor;
uniform vec4 uTint;
uniform float uPartFinishes;  // 0: the material's look all over (the ghost stays one translucent white)
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vFog;
out vec2 vHighlight;  // specular strength, shininess
out vec3 vReflected;  // sky seen in the surface, over the share of the colour that still takes light
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  // The finish is settled per vertex, tint included: parts with their own (chrome, rubber) and the
  // material's (everything else) then cost the same per pixel, and a pixel no more than before.
  float own = step(0.5, aSurface.y) * uPartFinishes;
  float mirror = aSurface.z * own;
  vHighlight = vec2(mix(uSpecular, aSurface.x, own), mix(uShininess, aSurface.y, own));
  vec4 tint = vec4(mix(vec3(1.0), uTint.rgb, mix(1.0, aSurface.w, own)), uTint.a);
  // A mirror lights less of its own colour: the diffuse share is taken out here, so the pixel
  // only adds the reflection to its light.
  vColor = aColor * tint * vec4(vec3(1.0 - mirror), 1.0);
  // Chrome mirrors the sky above and the ground below; per vertex is enough on small parts.
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 r = reflect(normalize(world.xyz - uCameraPosition), n);
  vec3 sky = mix(uGroundAmbient * 0.7, uSkyAmbient * 1.8 + uSunColor * 0.35, smoothstep(-0.25, 0.35, r.y));
  vReflected = sky * (mirror / max(1.0 - mirror, 0.05));
  // Fog per vertex: pixels are what a software renderer pays for, and course pieces are small
  // next to the fog's reach.
  float fogDistance = uFogDensity * length(uCameraPosition - world.xyz);
  vFog = 1.0 - exp(-fogDistance * fogDistance);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
#if SHADOWS
  vShadow = (uShadowMatrix * world).xyz;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Shadow takes away only the sun's diffuse and specular parts; ambient, lamps and reflection stay.
// A face turned from the sun gets no highlight, even where the half vector would give one. Lamps
// fade with the square of the remaining reach, so at half the range a quarter is left and at the
// range nothing. The lower bound on d2 avoids dividing by zero when a pixel sits on the lamp. The
// shoulder leaves values up to 0.8 alone and keeps the rest below 1: 1.8 becomes 1.8 / 2 = 0.9.
// Emissive surfaces bypass lighting but still take fog.
const char* const litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
#if SHADOWS
in vec3 vShadow;
#endif
in float vFog;
in vec2 vHighlight;
in vec3 vReflected;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform float uUvScale;
#if SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
#endif
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uEmissive;
// LIGHT_COUNT is fixed per program variant, so the loop unrolls with constant indices: a loop
// bounded by a uniform costs a software renderer dearly on every pixel.
#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];   // xyz, w = range (m)
uniform vec4 uLightColor[LIGHT_COUNT];      // rgb * intensity (black = unused slot)
#if SPOTS
uniform vec4 uLightSpot[LIGHT_COUNT];       // xyz direction, w = cos of the half angle (-2 for point lights)
#endif
#endif

float sunVisibility() {
#if SHADOWS
  vec3 p = vShadow;
  // One tap: the depth texture's linear filter already blends a 2x2 comparison. Outside the
  // shadow box counts as lit, chosen without branching (branches cost both sides in software).
  vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
  float covered = inside.x * inside.y * inside.z * uShadowOn;
  return mix(1.0, texture(uShadowMap, clamp(p, 0.0, 1.0)), covered);
#else
  return 1.0;  // a draw wholly outside the shadow box, or one that takes no shadows
#endif
}

// pow(x, n) costs an exp2 and a log2 per pixel; this rational curve (Schlick) looks the same.
float highlightCurve(float x, float n) { return x / (n - n * x + x); }

void main() {
#if TEXTURED
  vec4 base = vColor * texture(uTexture, vUv * uUvScale);
#else
  vec4 base = vColor;  // untextured: a filtered read of the white texture would cost every pixel
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPosition - vWorld);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
  float sunLambert = max(dot(n, uSunDirection), 0.0);
  float visible = sunVisibility();
  vec3 halfway = normalize(uSunDirection + toEye);
  float highlight = vHighlight.x * highlightCurve(max(dot(n, halfway), 0.0), vHighlight.y) * visible * step(0.0001, sunLambert);
  vec3 diffuse = ambient + uSunColor * sunLambert * visible;
  vec3 specular = uSunColor * highlight;
  // Point and spot lights light diffusely only: brake and police lights read fine without highlights.
#if LIGHT_COUNT > 0
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec3 d = uLightPosition[i].xyz - vWorld;
    float d2 = max(dot(d, d), 1e-8);
    float inverse = inversesqrt(d2);
    vec3 l = d * inverse;
    float reach = clamp(1.0 - d2 * inverse / uLightPosition[i].w, 0.0, 1.0);
    float falloff = reach * reach;
#if SPOTS
    // No branch for point lights among spots: their cosine of -2 puts every direction inside
    // the cone (smoothstep gives exactly 1), and a branch costs both of its sides in software.
    falloff *= smoothstep(uLightSpot[i].w, uLightSpot[i].w + 0.05, dot(-l, uLightSpot[i].xyz));
#endif
    diffuse += uLightColor[i].rgb * (max(dot(n, l), 0.0) * falloff);
  }
#endif
  // A soft shoulder instead of a hard clip keeps bright sunlit faces from washing out.
  vec3 direct = base.rgb * (diffuse + vReflected) + specular;
  direct = direct / (1.0 + max(direct - 0.8, 0.0));
  vec3 lit = mix(direct, base.rgb, uEmissive);
  fragColor = vec4(mix(lit, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

// Sun and ambient light are worked out per vertex, with no shadows, lamps or highlights, so the
// pixel stage only multiplies. Light is therefore interpolated across a triangle, and a hard edge
// needs separate vertices with their own normals. Fog follows the square of distance times
// density: at a product of 1 it covers about 63 %, at 2 about 98 %.
const char* const sceneryVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vColor;
out vec3 vLight;
out vec2 vUv;
out float vFog;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  float fogDistance = uFogDensity * length(uCameraPosition - world.xyz);
  vFog = 1.0 - exp(-fogDistance * fogDistance);
  vLight = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) + uSunColor * max(dot(n, uSunDirection), 0.0);
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// Glow is the larger of uEmissive and 1 - vertex alpha, so alpha 1 is lit normally, 0 shows the
// base colour unlit and 0.5 mixes the two evenly. It reads vColor.a rather than base.a, so neither
// the tint's alpha nor the texture's can switch lamps on. Fog comes last and dims glowing parts as
// well. The texture is read in every case, so a plain material needs a white one bound.
const char* const sceneryFragment = R"(
in vec4 vColor;
in vec3 vLight;
in vec2 vUv;
in float vFog;
out vec4 fragColor;
uniform vec4 uTint;
uniform sampler2D uTexture;
uniform float uUvScale;
uniform vec3 uFogColor;
uniform float uEmissive;
void main() {
  vec4 base = vColor * uTint * texture(uTexture, vUv * uUvScale);
  vec3 direct = base.rgb * vLight;
  direct = direct / (1.0 + max(direct - 0.8, 0.0));
  // Vertex alpha 0 glows (lamps inside a plain scenery mesh); scenery is opaque anyway.
  fragColor = vec4(mix(mix(direct, base.rgb, max(uEmissive, 1.0 - vColor.a)), uFogColor, vFog), 1.0);
}
)";

// Needs only the position attribute, at the same location as in the lit and scenery layouts.
// uViewProjection is the sun's here; the lit pass's uShadowMatrix must lead to the same place, but
// scaled to 0..1, since it treats coordinates in that range as inside the shadow box.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// The lit shader compares against depth alone, so the colour written here carries no information.
const char* const shadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Unprojects each grid point on the far plane to get its view direction. The square root makes the
// gradient climb fast near the horizon: at up = 0.25 it is already halfway to the zenith colour.
// Below, the ground colour is complete at up = -1/6, about 10 degrees down. Both halves equal
// uHorizon at up = 0, so there is no seam. The glow round the sun is the 16th power of the cosine:
// 0.25 of the sun's colour at its centre, about 0.09 at 20 degrees. With depth at 1, the depth
// test must accept equal values where the buffer was cleared to 1.
const char* const skyVertex = R"(
layout(location = 0) in vec2 aNdc;   // a grid over the screen
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
  // The gradient is worked out per grid vertex and interpolated: smooth enough for a sky, and
  // the pixels (all of the screen's sky) then cost a software renderer next to nothing.
  vec4 far = uInverseViewProjection * vec4(aNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float up = dir.y;
  vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(up, 0.0, 1.0)));
  vec3 below = mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  vec3 c = up >= 0.0 ? sky : below;
  float sun = max(dot(dir, uSunDirection), 0.0);
  float s2 = sun * sun, s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
  vColor = c + uSunColor * (s16 * 0.25);
  // On the far plane (depth 1): drawn after the opaque surfaces, only uncovered pixels shade.
  gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

// Passes the interpolated gradient on unchanged; the work is in the vertex stage, so a coarser
// grid shows up directly as a coarser sky.
const char* const skyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Places a quad facing the camera at uDistance from the eye. Its size is scaled by the same
// distance, so the angle it covers doesn't depend on uDistance: a disc 2.5 degrees wide has a half
// size of tan(1.25°) = 0.0218, or 21.8 m at 1000 m. Being centred on the camera, it shows no
// parallax as the rider moves. At the horizon 60 % of the colour is haze, falling to none at a
// direction y of 0.25, about 14 degrees up.
const char* const skyObjectVertex = R"(
layout(location = 0) in vec3 aDirection;  // from the eye, unit
layout(location = 1) in vec4 aCorner;     // xy = corner (-1..1), z = half size (tan of half the angle), w = edge softness
layout(location = 2) in vec4 aTop;        // colour at the top of the quad, alpha
layout(location = 3) in vec4 aBottom;     // colour at the bottom, w = height / width (clouds are flat)
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uHorizon;
uniform float uDistance;  // m: inside the far clip, beyond all scenery
out vec4 vColor;
out vec3 vCorner;
void main() {
  vec3 centre = aDirection * uDistance;
  vec3 world = uCameraPosition + centre + (uCameraRight * aCorner.x + uCameraUp * (aCorner.y * aBottom.w)) * (aCorner.z * uDistance);
  // Low in the sky they sink into the haze, as the fog does to the ground.
  float haze = 1.0 - smoothstep(0.0, 0.25, aDirection.y);
  vColor = vec4(mix(mix(aBottom.rgb, aTop.rgb, 0.5 + 0.5 * aCorner.y), uHorizon, haze * 0.6), aTop.a);
  vCorner = vec3(aCorner.xy, aCorner.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// With a softness of 0.3 the shape is solid out to r = 0.7 and gone at r = 1, which also empties
// the quad's corners (r up to 1.41). The softness must be above 0, because smoothstep is undefined
// when its edges are equal. Needs alpha blending, or the empty corners would show as colour.
const char* const skyObjectFragment = R"(
in vec4 vColor;
in vec3 vCorner;
out vec4 fragColor;
void main() {
  float r = length(vCorner.xy);
  // No discard: it would stop a software rasteriser testing depth before shading, and the
  // skyline covers much of what lies low in the sky.
  float a = vColor.a * (1.0 - smoothstep(1.0 - vCorner.z, 1.0, r));
  fragColor = vec4(vColor.rgb, a);
}
)";

// Expands each particle into a quad along the camera's right and up axes, so it faces the view
// from wherever it is seen. All corners of one particle must carry the same centre and half size;
// only xy differs.
const char* const particleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCorner;   // xy = corner (-1..1), z = half size (m)
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vec3 world = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCorner.z;
  vColor = aColor;
  vCorner = aCorner.xy;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The cut-off of 0.003 is less than one step of an 8-bit channel (1/255 is about 0.0039), so what
// it drops would hardly show, and those pixels write no depth either.
const char* const particleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
uniform vec3 uFogColor;
void main() {
  // A soft round puff: no texture needed.
  float r = length(vCorner);
  float a = vColor.a * smoothstep(1.0, 0.2, r);
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Reads no vertex attributes: the corners come from gl_VertexID, so the draw must be six vertices
// as triangles, starting at vertex 0. A corner doubles as texture coordinate and, stretched from
// 0..1 to -1..1, as position: (1, 0) lands at (1, -1), the lower right.
const char* const frameCopyVertex = R"(
out vec2 vUv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vUv = corners[gl_VertexID];
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Copies the frame's alpha along with its colour, so with blending left on, the copy would mix
// with what is already in the target.
const char* const frameCopyFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uFrame;
void main() { fragColor = texture(uFrame, vUv); }
)";

// uProjection alone decides the units and direction of the interface's coordinates; everything
// lies at z = 0, so overlap is settled by draw order unless a depth test is in use.
const char* const uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// For a font atlas the red channel becomes alpha and the colour is set to white, so the glyph
// takes the vertex colour: coverage 0.5 with a vertex alpha of 0.8 gives 0.4. Without this swap a
// one-channel texture would read as red and opaque. Images go through with the vertex colour as a
// tint.
const char* const uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform float uCoverageOnly;  // 1 = one-channel font atlas, read as alpha
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uCoverageOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)";

}  // namespace sky::shaders
