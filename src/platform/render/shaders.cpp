#include "platform/render/shaders.h"

namespace sky::shaders {

const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vUv = aUv;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

const char* const litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uTint;
uniform sampler2D uTexture;
uniform float uUvScale;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uSpecular;
uniform float uShininess;
uniform float uEmissive;
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // xyz, w = range (m)
uniform vec4 uLightColor[8];      // rgb * intensity
uniform vec4 uLightSpot[8];       // xyz direction, w = cos of the half angle (-2 for point lights)

float sunVisibility() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four offset taps on top of the hardware's 2x2 comparison filter.
  float texel = 1.0 / float(textureSize(uShadowMap, 0).x);
  float sum = 0.0;
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
  return sum * 0.25;
}

void main() {
  vec4 base = vColor * uTint * texture(uTexture, vUv * uUvScale);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPosition - vWorld);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
  float sunLambert = max(dot(n, uSunDirection), 0.0);
  float visible = sunLambert > 0.0 ? sunVisibility() : 0.0;
  vec3 halfway = normalize(uSunDirection + toEye);
  float highlight = uSpecular * pow(max(dot(n, halfway), 0.0), uShininess) * visible;
  vec3 diffuse = ambient + uSunColor * sunLambert * visible;
  vec3 specular = uSunColor * highlight;
  for (int i = 0; i < 8; ++i) {
    if (i >= uLightCount) break;
    vec3 d = uLightPosition[i].xyz - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 0.0001);
    float reach = clamp(1.0 - dist / uLightPosition[i].w, 0.0, 1.0);
    float cone = 1.0;
    if (uLightSpot[i].w > -1.5) cone = smoothstep(uLightSpot[i].w, uLightSpot[i].w + 0.05, dot(-l, uLightSpot[i].xyz));
    float k = reach * reach * cone;
    diffuse += uLightColor[i].rgb * max(dot(n, l), 0.0) * k;
    specular += uLightColor[i].rgb * uSpecular * pow(max(dot(n, normalize(l + toEye)), 0.0), uShininess) * k;
  }
  // A soft shoulder instead of a hard clip keeps bright sunlit faces from washing out.
  vec3 direct = base.rgb * diffuse + specular;
  direct = direct / (1.0 + max(direct - 0.8, 0.0));
  vec3 lit = mix(direct, base.rgb, uEmissive);
  float fog = 1.0 - exp(-pow(uFogDensity * length(uCameraPosition - vWorld), 2.0));
  fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), base.a);
}
)";

const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

const char* const shadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const skyVertex = R"(
out vec2 vNdc;
void main() {
  // One triangle covering the screen, from the vertex index alone.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float up = dir.y;
  vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6));
  vec3 below = mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  vec3 c = up >= 0.0 ? sky : below;
  float sun = max(dot(dir, uSunDirection), 0.0);
  c += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.15);
  fragColor = vec4(c, 1.0);
}
)";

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
