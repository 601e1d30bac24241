// SPDX-License-Identifier: MIT
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <spdlog/spdlog.h>

#include "platform/core/camera.h"
#include "platform/core/content.h"
#include "platform/core/content_json.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/render/body_pose.h"
#include "platform/render/builtin_meshes.h"
#include "platform/render/frustum.h"
#include "platform/render/procedural_mesh.h"
#include "platform/render/scenery/scenery_builder.h"
#include "platform/render/shaders.h"

namespace sky {

namespace {

constexpr int kSkyGrid = 16;                  // sky gradient vertices a screen side
constexpr int kMaxParticles = 4096;           // drawn per frame, all systems together
constexpr int kFloatsPerParticleVertex = 10;  // centre xyz, colour rgba, corner xy + half size
constexpr float kShadowDepthRange = 120.0f;   // m of sun-side depth the shadow box spans
constexpr int kStillFrames = 30;              // frames unmoved before a caster counts as still
constexpr int kDirtyPadTexels = 2;            // margin round a moving caster's patch of the map
constexpr float kSkyAmbient = 0.42f;          // share of the horizon colour lighting faces that look up
const glm::vec3 kGroundBounce{0.26f, 0.24f, 0.21f};  // light bounced up from the ground (linear RGB)
constexpr int kMaxSkyQuads = 256;             // sun, its halo and cloud puffs
constexpr int kFloatsPerSkyVertex = 15;       // direction xyz, corner xy + half size + softness, top rgba, bottom rgb + flatness
constexpr float kSkyObjectReach = 0.92f;      // share of the far clip the sky objects sit at
constexpr float kBackdropRadius = 600.0f;     // m: opaque draws this wide are drawn after the rest
constexpr float kSceneryNear = 800.0f;        // m from its course within which a scenery's sky applies
constexpr float kAnisotropy = 4.0f;           // texture samples along a grazing view, on GPUs that have it

float maxScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void setVec3(GlProgram& p, const char* name, glm::vec3 v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }
void setVec4(GlProgram& p, const char* name, glm::vec4 v) { glUniform4fv(p.uniform(name), 1, glm::value_ptr(v)); }
void setMat4(GlProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

bool makeDepthTarget(int size, GLuint& texture, GLuint& fbo) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // A colour-less framebuffer is complete in GL 3.3 and ES 3.0 once draw buffers are off.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

void copyDepth(GLuint from, GLuint to, glm::ivec4 r) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// An order-free mix of the casters in the cached map: the sort by distance changes every frame.
uint64_t casterHash(const void* key) {
  uint64_t x = reinterpret_cast<uintptr_t>(key);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}

}  // namespace

SceneRenderer::SceneRenderer(MeshLibrary& meshes, TextureLibrary& textures, MaterialLibrary& materials)
    : meshes_(meshes), textures_(textures), materials_(materials) {}

SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (staticFbo_) glDeleteFramebuffers(1, &staticFbo_);
  if (staticTexture_) glDeleteTextures(1, &staticTexture_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
  if (skyIbo_) glDeleteBuffers(1, &skyIbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleIbo_) glDeleteBuffers(1, &particleIbo_);
  if (skyObjectVao_) glDeleteVertexArrays(1, &skyObjectVao_);
  if (skyObjectVbo_) glDeleteBuffers(1, &skyObjectVbo_);
  if (samplesQuery_) glDeleteQueries(1, &samplesQuery_);
}

bool SceneRenderer::init(std::string& error) {
  // Spot cones cost every pixel a light reaches, and most scenes have point lights only.
  for (int textured : {0, 1}) {
    const std::string kind = "#define TEXTURED " + std::to_string(textured) + "\n";
    for (size_t v = 0; v < std::size(shaders::kLightVariants); ++v)
      for (bool spots : {false, true}) {
        const std::string defines = kind + "#define SHADOWS 1\n#define SPOTS " + std::string(spots ? "1" : "0") +
                                    "\n#define LIGHT_COUNT " + std::to_string(shaders::kLightVariants[v]) + "\n";
        if (!(spots ? litSpots_ : lit_)[textured][v].build("lit", shaders::litVertex, shaders::litFragment, error,
                                                           defines))
          return false;
      }
    if (!unshadowed_[textured].build("lit", shaders::litVertex, shaders::litFragment, error,
                                     kind + "#define SHADOWS 0\n#define SPOTS 0\n#define LIGHT_COUNT 0\n"))
      return false;
  }
  if (!shadow_.build("shadow", shaders::shadowVertex, shaders::shadowFragment, error) ||
      !sky_.build("sky", shaders::skyVertex, shaders::skyFragment, error) ||
      !particle_.build("particle", shaders::particleVertex, shaders::particleFragment, error) ||
      !skyObject_.build("sky object", shaders::skyObjectVertex, shaders::skyObjectFragment, error) ||
      !sceneryProgram_.build("scenery", shaders::sceneryVertex, shaders::sceneryFragment, error))
    return false;
  GlTexture::useAnisotropy(anisotropyFor(kAnisotropy));
  // 2x2, so it has a mip level below the first like every other texture: a software driver
  // compiles a separate shader variant for single-level textures.
  white_.upload(Rgba8Image{2, 2, std::vector<uint8_t>(16, 255)}, true);
  // Sky: a screen-covering grid in clip space, shaded per vertex.
  std::vector<glm::vec2> grid;
  std::vector<uint32_t> gridIndices;
  for (int y = 0; y <= kSkyGrid; ++y)
    for (int x = 0; x <= kSkyGrid; ++x) grid.push_back(glm::vec2(x, y) * (2.0f / kSkyGrid) - 1.0f);
  for (int y = 0; y < kSkyGrid; ++y)
    for (int x = 0; x < kSkyGrid; ++x) {
      const uint32_t a = y * (kSkyGrid + 1) + x, b = a + kSkyGrid + 1;
      for (uint32_t i : {a, a + 1, b + 1, a, b + 1, b}) gridIndices.push_back(i);
    }
  skyIndexCount_ = static_cast<GLsizei>(gridIndices.size());
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyIbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, grid.size() * sizeof(glm::vec2), grid.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, gridIndices.size() * sizeof(uint32_t), gridIndices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  glBindVertexArray(0);

  if (!makeDepthTarget(settings.shadowMapSize, shadowTexture_, shadowFbo_) ||
      !makeDepthTarget(settings.shadowMapSize, staticTexture_, staticFbo_)) {
    error = "shadow map framebuffer is incomplete";
    return false;
  }

  // Particles: one quad (4 vertices, 6 indices) each, indices fixed once.
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, kMaxParticles * 4 * kFloatsPerParticleVertex * sizeof(float), nullptr, GL_STREAM_DRAW);
  std::vector<uint32_t> quadIndices;
  quadIndices.reserve(kMaxParticles * 6);
  for (uint32_t q = 0; q < kMaxParticles; ++q)
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quadIndices.push_back(q * 4 + i);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, quadIndices.size() * sizeof(uint32_t), quadIndices.data(), GL_STATIC_DRAW);
  const GLsizei stride = kFloatsPerParticleVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, (void*)(7 * sizeof(float)));
  glBindVertexArray(0);
  particleVertices_.resize(kMaxParticles * 4 * kFloatsPerParticleVertex);
  // Sky objects: quads indexed like the particles', so they borrow that index buffer.
  glGenVertexArrays(1, &skyObjectVao_);
  glGenBuffers(1, &skyObjectVbo_);
  glBindVertexArray(skyObjectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyObjectVbo_);
  const std::vector<float> noSky(size_t(kMaxSkyQuads) * 4 * kFloatsPerSkyVertex, 0.0f);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(noSky.size() * sizeof(float)), noSky.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  const GLsizei skyStride = kFloatsPerSkyVertex * sizeof(float);
  const int skyWidths[] = {3, 4, 4, 4};
  for (int a = 0, at = 0; a < 4; at += skyWidths[a], ++a) {
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribPointer(GLuint(a), skyWidths[a], GL_FLOAT, GL_FALSE, skyStride, (void*)(size_t(at) * sizeof(float)));
  }
  glBindVertexArray(0);
  opaque_.reserve(4096);
  blended_.reserve(1024);
  lights_.reserve(64);
  return true;
}

Camera* SceneRenderer::mainCamera(Engine& engine) const {
  Camera* best = nullptr;
  for (Scene* s : {&engine.persistent(), &engine.scene()})
    for (auto& o : s->objects()) {
      if (!o->activeInHierarchy()) continue;
      auto* c = o->getComponent<Camera>();
      if (c && c->enabled() && (!best || c->depth > best->depth)) best = c;
    }
  return best;
}

GlTexture* SceneRenderer::texture(const std::string& name) {
  if (name.empty()) return &white_;
  if (auto it = gpuTextures_.find(name); it != gpuTextures_.end()) return it->second ? it->second.get() : &white_;
  const Rgba8Image* image = textures_.get(name);
  std::unique_ptr<GlTexture> t;
  if (image && image->width > 0 && image->height > 0 &&
      image->rgba.size() == size_t(image->width) * image->height * 4) {
    t = std::make_unique<GlTexture>();
    t->upload(*image, true);
  }
  GlTexture* out = t ? t.get() : &white_;
  gpuTextures_.emplace(name, std::move(t));
  return out;
}

SceneRenderer::Resolved& SceneRenderer::resolve(const MeshRenderer& r) {
  Resolved& e = resolved_[&r];
  if (!e.mat || e.mesh != r.mesh || e.params != r.params) {
    e.mesh = r.mesh;
    e.params = r.params;
    e.gpu = nullptr;
    if (const MeshData* data = meshes_.get(r.mesh, r.params)) {
      auto& slot = gpuMeshes_[data];
      if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->upload(*data, false);
      }
      e.gpu = slot.get();
    }
  }
  if (!e.mat || e.material != r.material) {
    e.material = r.material;
    e.mat = &materials_.get(r.material);
    e.texture = texture(e.mat->texture);
  }
  return e;
}

GpuMesh* SceneRenderer::dynamicMesh(ProceduralMesh& p) {
  Dynamic& d = dynamic_[&p];
  if (d.owner.get() != &p) {
    d.owner.reset(&p);
    d.revision = 0;
  }
  if (!d.gpu) d.gpu = std::make_unique<GpuMesh>();
  if (d.revision != p.revision()) {
    d.revision = p.revision();
    scratch_.positions.assign(p.vertices.begin(), p.vertices.end());
    scratch_.colors.assign(p.colors.begin(), p.colors.end());
    scratch_.uvs.assign(p.uv.begin(), p.uv.end());
    scratch_.indices.clear();
    for (int i : p.triangles) scratch_.indices.push_back(static_cast<uint32_t>(std::max(i, 0)));
    if (p.normals.size() == p.vertices.size()) scratch_.normals.assign(p.normals.begin(), p.normals.end());
    else scratch_.computeNormals();
    d.gpu->upload(scratch_, true);
  }
  return d.gpu.get();
}

void SceneRenderer::forgetSceneCaches(Engine& engine) {
  // Components of the old scene are gone; their addresses may be reused, so start afresh.
  if (lastScene_ == &engine.scene()) return;
  lastScene_ = &engine.scene();
  resolved_.clear();
  dynamic_.clear();
  particles_.clear();
  staticValid_ = false;
  scenery_.reset(nullptr);
  sceneryTried_ = nullptr;
  sceneryPieces_.clear();
  skyObjectQuads_ = 0;
}

bool SceneRenderer::sceneryReady(Engine& engine) {
  if (scenery_) return true;
  if (!sceneryPieces_.empty() || skyObjectQuads_) {  // its object went: so does its landscape
    sceneryPieces_.clear();
    skyObjectQuads_ = 0;
  }
  Scenery* found = nullptr;
  for (auto& o : engine.scene().objects()) {
    if (!o->activeInHierarchy()) continue;
    if (auto* c = o->getComponent<Scenery>(); c && c->enabled()) {
      found = c;
      break;
    }
  }
  if (!found || found == sceneryTried_ || !engine.content()) return false;
  sceneryTried_ = found;
  if (!isSceneryName(found->preset)) {
    spdlog::error("scenery of \"{}\" not drawn: \"{}\" is not a scenery name", found->gameObject().path(), found->preset);
    return false;
  }
  const std::string file = "scenery/" + found->preset + ".json";
  Json json;
  std::string error;
  SceneryPreset preset;
  if (!engine.content()->readJson(file, json, error) ||
      !readSceneryPreset(json, (engine.content()->root() / file).string(), preset, error)) {
    spdlog::error("scenery of \"{}\" not drawn: {}", found->gameObject().path(), error);
    return false;
  }
  buildScenery(*found, preset);
  return true;
}

void SceneRenderer::buildScenery(Scenery& owner, const SceneryPreset& preset) {
  // The course is every mesh of the tree the scenery belongs to, but its own (the ground).
  GameObject* root = &owner.gameObject();
  while (root->parent()) root = root->parent();
  const glm::mat4 world = owner.transform().localToWorld();
  const glm::mat4 toLocal = glm::inverse(world);
  CourseFootprint course;
  for (const MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(false)) {
    if (&r->gameObject() == &owner.gameObject()) continue;
    const MeshData* data = meshes_.get(r->mesh, r->params);
    if (!data || data->positions.empty()) continue;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : data->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    const glm::mat4 m = toLocal * r->transform().localToWorld();
    glm::vec3 blo(std::numeric_limits<float>::max()), bhi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      const glm::vec3 w = glm::vec3(m * glm::vec4(c, 1));
      blo = glm::min(blo, w), bhi = glm::max(bhi, w);
    }
    course.add(blo, bhi);
  }
  scenery_.reset(&owner);
  sceneryLo_ = course.min();
  sceneryHi_ = course.max();
  preset_ = preset;
  sceneryModel_ = world;
  sceneryPieces_.clear();
  for (SceneryBatch& b : sky::buildScenery(preset, course, uint32_t(owner.seed))) {
    SceneryPiece piece;
    piece.gpu = std::make_unique<GpuMesh>();
    piece.gpu->upload(b.mesh, false);
    piece.material = &materials_.get(b.material);
    piece.texture = texture(piece.material->texture);
    sceneryPieces_.push_back(std::move(piece));
  }
  buildSkyObjects(preset, glm::mat3(world), uint32_t(owner.seed));
}

bool SceneRenderer::nearScenery(glm::vec3 eye) const {
  const glm::vec3 local = glm::vec3(glm::inverse(sceneryModel_) * glm::vec4(eye, 1));
  const glm::vec2 p{local.x, local.z};
  return glm::all(glm::greaterThanEqual(p, sceneryLo_ - kSceneryNear)) &&
         glm::all(glm::lessThanEqual(p, sceneryHi_ + kSceneryNear));
}

void SceneRenderer::buildSkyObjects(const SceneryPreset& p, const glm::mat3& frame, uint32_t seed) {
  std::vector<float> v;
  auto direction = [&](float azimuth, float elevation) {
    const float a = glm::radians(azimuth), e = glm::radians(elevation);
    return glm::normalize(frame * glm::vec3(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)));
  };
  auto add = [&](glm::vec3 dir, float degrees, float softness, glm::vec4 top, glm::vec3 bottom, float flat) {
    if (v.size() >= size_t(kMaxSkyQuads) * 4 * kFloatsPerSkyVertex) return;
    const float half = std::tan(glm::radians(degrees * 0.5f));
    static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners)
      for (float f : {dir.x, dir.y, dir.z, k[0], k[1], half, softness, top.r, top.g, top.b, top.a, bottom.r,
                      bottom.g, bottom.b, flat})
        v.push_back(f);
  };
  if (p.discSize > 0) {
    const glm::vec3 sun = glm::normalize(frame * p.sunDirection());
    add(sun, p.discSize * 6, 1.0f, glm::vec4(p.discColor, 0.25f), p.discColor, 1.0f);  // halo
    add(sun, p.discSize, 0.12f, glm::vec4(p.discColor, 1.0f), p.discColor, 1.0f);
  }
  // Clouds: a flat-bottomed heap of flattened puffs each, a fixed pattern per seed.
  uint64_t state = uint64_t(seed) * 0x9E3779B97F4A7C15ull + 7;
  auto unit = [&] {
    state ^= state >> 12, state ^= state << 25, state ^= state >> 27;
    return float((state * 0x2545F4914F6CDD1Dull) >> 40) / float(1ull << 24);
  };
  for (int c = 0; c < p.cloudCount; ++c) {
    const float azimuth = 360.0f * (float(c) + unit()) / float(std::max(p.cloudCount, 1));
    const float elevation = glm::mix(p.cloudElevation.x, p.cloudElevation.y, unit() * unit());
    // Low clouds are further away: smaller and flatter.
    const float width = glm::mix(p.cloudSize.x, p.cloudSize.y, unit()) * (0.55f + 0.45f * std::min(elevation / 25.0f, 1.0f));
    const float flat = 0.45f + 0.25f * std::min(elevation / 30.0f, 1.0f);
    const int puffs = 7 + int(unit() * 5);
    for (int k = 0; k < puffs; ++k) {
      const float x = (unit() - 0.5f) * width * 0.8f;
      const float centred = 1.0f - 2.0f * std::abs(x) / width;
      const float size = width * (0.28f + 0.2f * unit()) * (0.55f + 0.45f * centred);
      const float up = size * flat * 0.5f + width * 0.12f * centred * unit();  // puffs sit on a flat base
      add(direction(azimuth + x / std::cos(glm::radians(elevation)), elevation + up * 0.6f), size, 0.7f,
          glm::vec4(p.cloudColor, 0.85f), p.cloudShade, flat);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, skyObjectVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(v.size() * sizeof(float)), v.data());
  skyObjectQuads_ = GLsizei(v.size() / (4 * kFloatsPerSkyVertex));
}

void SceneRenderer::drawSkyObjects(const glm::mat4& view, const glm::mat4& viewProjection, glm::vec3 eye, float farClip) {
  if (!skyObjectQuads_ || !sceneryHere_) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  skyObject_.use();
  setMat4(skyObject_, "uViewProjection", viewProjection);
  setVec3(skyObject_, "uCameraPosition", eye);
  setVec3(skyObject_, "uCameraRight", glm::vec3(view[0][0], view[1][0], view[2][0]));
  setVec3(skyObject_, "uCameraUp", glm::vec3(view[0][1], view[1][1], view[2][1]));
  setVec3(skyObject_, "uHorizon", horizon_);
  glUniform1f(skyObject_.uniform("uDistance"), kSkyObjectReach * farClip);
  glBindVertexArray(skyObjectVao_);
  glDrawElements(GL_TRIANGLES, skyObjectQuads_ * 6, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void SceneRenderer::prepare(unsigned framebuffer) {
  // A software driver compiles each program anew for every blend and depth state it meets, at
  // the draw that first needs it: a frame that first shows a light, a decal or a flame stalls
  // for tens of milliseconds a variant. Drawing one triangle in each state the frame uses, into
  // the target the world will draw into (the variants are per target format), compiles them
  // all at once.
  MeshData cover;  // covers the target in clip space with the identity transforms below
  cover.positions = {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}};
  cover.normals.assign(3, glm::vec3(0, 1, 0));
  cover.colors.assign(3, glm::vec4(1));
  cover.uvs.assign(3, glm::vec2(0));
  cover.indices = {0, 1, 2};
  warmTriangle_.upload(cover, false);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, 4, 4);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  white_.bind(0);
  const glm::mat4 identity(1);
  // Opaque (depth written, no blending), then the blended and additive kinds.
  struct State {
    bool blend;
    GLenum dst;
  };
  std::vector<GlProgram*> programs;
  for (int textured : {0, 1}) {
    for (GlProgram& p : lit_[textured]) programs.push_back(&p);
    programs.push_back(&unshadowed_[textured]);
  }
  programs.push_back(&sceneryProgram_);
  const auto unlit = [&](const GlProgram* p) { return p == &unshadowed_[0] || p == &unshadowed_[1]; };
  const auto lightsOf = [&](const GlProgram* p) {
    for (const auto& kind : lit_)
      for (size_t v = 0; v < std::size(kind); ++v)
        if (p == &kind[v]) return shaders::kLightVariants[v];
    return 0;
  };
  for (const State st : {State{false, GL_ZERO}, State{true, GL_ONE_MINUS_SRC_ALPHA}, State{true, GL_ONE}}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (st.blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, st.dst);
    glDepthMask(st.blend ? GL_FALSE : GL_TRUE);
    for (GlProgram* program : programs) {
      // Additive materials glow (emissive), so they always take the program without lights;
      // blended ones take a few lights at most.
      if (st.dst == GL_ONE && !unlit(program)) continue;
      if (st.blend && program == &sceneryProgram_) continue;  // scenery is opaque
      if (st.blend && lightsOf(program) > shaders::kMaxBlendedLights) continue;
      GlProgram& p = *program;
      setFrameUniforms(p, identity, glm::vec3(0));
      setMat4(p, "uModel", identity);
      glUniformMatrix3fv(p.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
      setVec4(p, "uTint", glm::vec4(1));
      glUniform1f(p.uniform("uShadowOn"), 1.0f);
      warmTriangle_.draw();
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The sky after the opaque pass, at the far plane.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  sky_.use();
  setMat4(sky_, "uInverseViewProjection", identity);
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
  // Sun and clouds: blended over the sky, depth tested, not written. A quad of zeros draws nothing.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  skyObject_.use();
  setMat4(skyObject_, "uViewProjection", identity);
  glBindVertexArray(skyObjectVao_);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glDisable(GL_BLEND);
  // Particles: smoke blended, flames added, depth tested but not written. One quad of zeros
  // draws nothing but still needs its variants.
  glDepthFunc(GL_LESS);
  particle_.use();
  setMat4(particle_, "uViewProjection", identity);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const std::vector<float> zeros(4 * kFloatsPerParticleVertex, 0.0f);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(zeros.size() * sizeof(float)), zeros.data());
  glEnable(GL_BLEND);
  for (GLenum dst : {GL_ONE_MINUS_SRC_ALPHA, GL_ONE}) {
    glBlendFunc(GL_SRC_ALPHA, dst);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // The shadow pass: depth only, pushed back, then the cached map's copy.
  glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  shadow_.use();
  setMat4(shadow_, "uViewProjection", identity);
  setMat4(shadow_, "uModel", identity);
  warmTriangle_.draw();
  glDisable(GL_POLYGON_OFFSET_FILL);
  copyDepth(staticFbo_, shadowFbo_, {0, 0, 4, 4});
  staticValid_ = false;
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::collect(Engine& engine, float alpha, const glm::mat4& viewProjection, glm::vec3 eye, int mask) {
  opaque_.clear();
  blended_.clear();
  const Frustum frustum(viewProjection);
  for (Scene* s : {&engine.persistent(), &engine.scene()})
    for (auto& o : s->objects()) {
      if (!o->activeInHierarchy() || !((mask >> (o->layer & 31)) & 1)) continue;
      auto* r = o->getComponent<MeshRenderer>();
      if (!r || !r->enabled()) continue;
      Resolved& res = resolve(*r);
      GpuMesh* mesh = res.gpu;
      bool procedural = false;
      if (auto* p = o->getComponent<ProceduralMesh>(); p && p->enabled()) {
        mesh = dynamicMesh(*p);
        procedural = true;  // its shape may change any frame
      }
      if (!mesh || !mesh->indexCount()) continue;
      const glm::mat4 model = drawMatrix(*o, alpha);
      res.stillFrames = model == res.lastModel ? std::min(res.stillFrames + 1, kStillFrames) : 0;
      res.lastModel = model;
      const bool moving = procedural || res.stillFrames < kStillFrames;
      const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->center(), 1));
      const float radius = mesh->radius() * maxScale(model);
      const bool shadows = r->castShadows && res.mat->castShadows && res.mat->blend == BlendMode::Opaque;
      DrawItem item{mesh,   res.mat, res.texture, model, r->color, glm::length(centre - eye), shadows,
                    moving, lightsReaching(centre, radius), &res, centre, radius};
      // Shadow casters just outside the view can still throw shadows into it.
      const bool visible = frustum.intersectsSphere(centre, radius);
      if (!visible) {
        ++stats_.culled;
        if (!shadows || glm::length(centre - eye) > settings.shadowFocusDistance + settings.shadowRadius * 2) continue;
        item.distance = -1;  // marks "shadow only"
      }
      (res.mat->blend == BlendMode::Opaque ? opaque_ : blended_).push_back(item);
    }
  if (sceneryHere_) {
    const glm::vec4 white{1};
    for (const SceneryPiece& p : sceneryPieces_) {
      const glm::vec3 centre = glm::vec3(sceneryModel_ * glm::vec4(p.gpu->center(), 1));
      const float radius = p.gpu->radius() * maxScale(sceneryModel_);
      if (!frustum.intersectsSphere(centre, radius)) {
        ++stats_.culled;
        continue;
      }
      DrawItem item{p.gpu.get(), p.material, p.texture, sceneryModel_, white, glm::length(centre - eye), false,
                    false,       0,          &p,        centre,        radius};
      item.scenery = true;
      opaque_.push_back(item);
    }
  }
  // Near to far: a software rasteriser spends its time on pixels, and the depth test then skips
  // most hidden ones before shading. State changes cost little in comparison.
  // Planes wider than the view's reach (the ground) go last: scenery standing on them then
  // hides most of their pixels before they are shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool wideA = a.radius > kBackdropRadius, wideB = b.radius > kBackdropRadius;
    return wideA != wideB ? wideB : a.distance < b.distance;
  });
  std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void SceneRenderer::collectLights(Engine& engine, glm::vec3 eye) {
  lights_.clear();
  bool haveSun = false;
  for (Scene* s : {&engine.persistent(), &engine.scene()})
    for (auto& o : s->objects()) {
      if (!o->activeInHierarchy()) continue;
      auto* l = o->getComponent<Light>();
      if (!l || !l->enabled()) continue;
      const glm::vec3 color = glm::vec3(l->color) * l->intensity;
      if (l->kind == LightType::Directional) {
        if (haveSun) continue;
        haveSun = true;
        sunDirection_ = -o->transform().forward();  // the sun shines along its forward
        sunColor_ = color;
        shadowOn_ = l->shadows;
        continue;
      }
      if (l->intensity <= 0 || l->range <= 0) continue;
      const glm::vec3 p = o->transform().position();
      const float cosHalf = l->kind == LightType::Spot ? std::cos(glm::radians(l->spotAngle * 0.5f)) : -2.0f;
      lights_.push_back({glm::vec4(p, l->range), glm::vec4(color, 1), glm::vec4(o->transform().forward(), cosHalf),
                         glm::length(p - eye) - l->range});
    }
  if (!haveSun) {
    sunDirection_ = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
    sunColor_ = glm::vec3(0.82f, 0.78f, 0.7f);
    shadowOn_ = true;
  }
  std::sort(lights_.begin(), lights_.end(), [](const LightItem& a, const LightItem& b) { return a.distance < b.distance; });
  if (lights_.size() > size_t(shaders::kMaxLights)) lights_.resize(shaders::kMaxLights);
  spotLights_ = 0;
  for (size_t i = 0; i < lights_.size(); ++i)
    if (lights_[i].spot.w > -1.5f) spotLights_ |= uint8_t(1u << i);
}

void SceneRenderer::drawCaster(const DrawItem& d, bool& culling) {
  // A closed caster's far side lies behind its near side from the sun: skipping it changes no
  // depth that matters. Thin sheets and open meshes keep both sides.
  const bool cull = settings.cullClosedCasters && d.mesh->closed();
  if (cull != culling) {
    culling = cull;
    if (cull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
  }
  setMat4(shadow_, "uModel", d.model);
  d.mesh->draw();
  stats_.shadowTriangles += d.mesh->indexCount() / 3;
}

void SceneRenderer::shadowPass(const glm::mat4& lightViewProjection, float texelsPerMetre) {
  const int size = settings.shadowMapSize;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size, size);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the same handedness as the camera pass
  bool culling = false;
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  shadow_.use();
  setMat4(shadow_, "uViewProjection", lightViewProjection);
  const Frustum box(lightViewProjection);
  auto inBox = [&](const DrawItem& d) {
    const glm::vec3 c = glm::vec3(d.model * glm::vec4(d.mesh->center(), 1));
    return d.shadows && box.intersectsSphere(c, d.mesh->radius() * maxScale(d.model));
  };
  const bool cache = settings.cacheStaticShadows;
  if (cache) {
    uint64_t key = 0, count = 0;
    for (const DrawItem& d : opaque_)
      if (!d.moving && inBox(d)) key += casterHash(d.key), ++count;
    key ^= count * 0x9E3779B97F4A7C15ull;
    if (!staticValid_ || key != staticKey_ || lightViewProjection != staticBox_) {
      glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
      glClear(GL_DEPTH_BUFFER_BIT);
      for (const DrawItem& d : opaque_)
        if (!d.moving && inBox(d)) drawCaster(d, culling);
      copyDepth(staticFbo_, shadowFbo_, {0, 0, size, size});
      staticValid_ = true;
      staticKey_ = key;
      staticBox_ = lightViewProjection;
    } else if (shadowDirty_.z > shadowDirty_.x && shadowDirty_.w > shadowDirty_.y) {
      copyDepth(staticFbo_, shadowFbo_, shadowDirty_);  // wipe last frame's moving casters
    }
    shadowDirty_ = glm::ivec4(size, size, 0, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  if (!cache) glClear(GL_DEPTH_BUFFER_BIT);
  for (const DrawItem& d : opaque_) {
    if ((cache && !d.moving) || !inBox(d)) continue;
    drawCaster(d, culling);
    if (!cache) continue;
    // The patch of the map it covers, so the next frame restores only that much.
    const glm::vec3 c = glm::vec3(lightViewProjection * d.model * glm::vec4(d.mesh->center(), 1));
    const glm::vec2 at = (glm::vec2(c) * 0.5f + 0.5f) * float(size);
    const float reach = d.mesh->radius() * maxScale(d.model) * texelsPerMetre + kDirtyPadTexels;
    const glm::ivec2 lo = glm::clamp(glm::ivec2(glm::floor(at - reach)), glm::ivec2(0), glm::ivec2(size));
    const glm::ivec2 hi = glm::clamp(glm::ivec2(glm::ceil(at + reach)), glm::ivec2(0), glm::ivec2(size));
    shadowDirty_ = glm::ivec4(glm::min(glm::ivec2(shadowDirty_), lo), glm::max(glm::ivec2(shadowDirty_.z, shadowDirty_.w), hi));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawSky(const glm::mat4& viewProjection, glm::vec3 eye) {
  // After the opaque surfaces, at the far plane: only uncovered pixels pass the depth test.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.use();
  setMat4(sky_, "uInverseViewProjection", glm::inverse(viewProjection));
  setVec3(sky_, "uCameraPosition", eye);
  setVec3(sky_, "uHorizon", horizon_);
  setVec3(sky_, "uZenith", sceneryHere_ ? preset_.zenith : settings.zenith);
  setVec3(sky_, "uGround", sceneryHere_ ? preset_.below : settings.groundColor);
  setVec3(sky_, "uSunDirection", sunDirection_);
  setVec3(sky_, "uSunColor", sunColor_);
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

uint8_t SceneRenderer::lightsReaching(glm::vec3 centre, float radius) const {
  uint8_t mask = 0;
  for (size_t i = 0; i < lights_.size(); ++i) {
    const glm::vec4& p = lights_[i].position;
    if (glm::length(glm::vec3(p) - centre) < p.w + radius) mask |= uint8_t(1u << i);
  }
  return mask;
}

void SceneRenderer::setFrameUniforms(GlProgram& p, const glm::mat4& viewProjection, glm::vec3 eye) {
  p.use();
  setMat4(p, "uViewProjection", viewProjection);
  setMat4(p, "uShadowMatrix", shadowMatrix_);
  setVec3(p, "uSunDirection", sunDirection_);
  setVec3(p, "uSunColor", sunColor_);
  setVec3(p, "uSkyAmbient", horizon_ * kSkyAmbient);
  setVec3(p, "uGroundAmbient", sceneryHere_ ? preset_.bounce : kGroundBounce);
  setVec3(p, "uCameraPosition", eye);
  setVec3(p, "uFogColor", fogColor_);
  glUniform1f(p.uniform("uFogDensity"), fogDensity_);
  glUniform1i(p.uniform("uTexture"), 0);
  glUniform1i(p.uniform("uShadowMap"), 1);
}

GlProgram& SceneRenderer::programFor(const DrawItem& d, int& lightSlots) {
  // A fully emissive surface shows its base colour whatever lights it; the rest take the
  // smallest variant with every light that reaches them. Without lights and outside the shadow
  // box the program skips the shadow map too: the same picture for fewer instructions a pixel.
  if (d.scenery) {
    lightSlots = 0;
    return sceneryProgram_;
  }
  const bool emissive = d.material->emissive >= 1.0f;
  constexpr int kMostLights = shaders::kLightVariants[std::size(shaders::kLightVariants) - 1];
  const int cap = d.material->blend == BlendMode::Opaque ? kMostLights : shaders::kMaxBlendedLights;
  const int count = emissive ? 0 : std::min(std::popcount(d.lights), cap);
  const bool shadowed = !emissive && shadowOn_ && d.material->receiveShadows && d.inShadowBox;
  const int textured = d.texture != &white_;
  if (count == 0 && !shadowed) {
    lightSlots = 0;
    return unshadowed_[textured];
  }
  size_t v = 0;
  while (shaders::kLightVariants[v] < count) ++v;
  lightSlots = shaders::kLightVariants[v];
  return (d.lights & spotLights_) ? litSpots_[textured][v] : lit_[textured][v];
}

void SceneRenderer::drawSurfaces(bool blended, const glm::mat4& viewProjection, glm::vec3 eye) {
  for (int textured : {0, 1}) {
    for (GlProgram& p : lit_[textured]) setFrameUniforms(p, viewProjection, eye);
    if (spotLights_)
      for (GlProgram& p : litSpots_[textured]) setFrameUniforms(p, viewProjection, eye);
    setFrameUniforms(unshadowed_[textured], viewProjection, eye);
  }
  if (!blended && sceneryHere_) setFrameUniforms(sceneryProgram_, viewProjection, eye);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  GlProgram* program = nullptr;
  const Material* current = nullptr;
  const GlTexture* bound = nullptr;
  int lightSlots = 0;
  for (const DrawItem& d : blended ? blended_ : opaque_) {
    if (d.distance < 0) continue;  // shadow only
    int slots = 0;
    GlProgram& wanted = programFor(d, slots);
    if (program != &wanted) {
      program = &wanted;
      program->use();
      current = nullptr;  // uniforms belong to the program: send the material again
      lightSlots = slots;
    }
    GlProgram& lit = *program;
    if (d.material != current) {
      current = d.material;
      const Material& m = *current;
      glUniform1f(lit.uniform("uSpecular"), m.specular);
      glUniform1f(lit.uniform("uShininess"), m.shininess);
      glUniform1f(lit.uniform("uPartFinishes"), m.partFinishes ? 1.0f : 0.0f);
      glUniform1f(lit.uniform("uEmissive"), m.emissive);
      glUniform1f(lit.uniform("uUvScale"), m.uvScale);
      glUniform1f(lit.uniform("uShadowOn"), shadowOn_ && m.receiveShadows ? 1.0f : 0.0f);
      if (m.doubleSided) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      if (m.depthOffset > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -m.depthOffset);
      } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
      }
      if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (lightSlots > 0) {
      const GLint position = lit.uniform("uLightPosition"), color = lit.uniform("uLightColor");
      const GLint spot = lit.uniform("uLightSpot");  // -1 in the point-light variants
      int slot = 0;
      for (size_t i = 0; i < lights_.size(); ++i) {
        if (!(d.lights >> i & 1)) continue;
        if (slot == lightSlots) break;  // more reach it than the variant takes: the first ones win
        glUniform4fv(position + slot, 1, glm::value_ptr(lights_[i].position));
        glUniform4fv(color + slot, 1, glm::value_ptr(lights_[i].color));
        if (spot >= 0) glUniform4fv(spot + slot, 1, glm::value_ptr(lights_[i].spot));
        ++slot;
      }
      const glm::vec4 off{0, 0, 0, 1}, far{0, -1e6f, 0, 1}, point{0, 0, 1, -2};
      for (; slot < lightSlots; ++slot) {  // unused slots: black, far away
        glUniform4fv(position + slot, 1, glm::value_ptr(far));
        glUniform4fv(color + slot, 1, glm::value_ptr(off));
        if (spot >= 0) glUniform4fv(spot + slot, 1, glm::value_ptr(point));
      }
    }
    if (d.texture != bound) {
      bound = d.texture;
      bound->bind(0);
    }
    setMat4(lit, "uModel", d.model);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(lit.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    setVec4(lit, "uTint", d.tint * d.material->color);
    d.mesh->draw();
    ++stats_.drawCalls;
    stats_.triangles += d.mesh->indexCount() / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawParticles(const glm::mat4& view, const glm::mat4& viewProjection) {
  // Two batches: blended smoke first, then additive flames on top.
  for (bool additive : {false, true}) {
    int n = 0;
    particles_.forEach([&](const std::string& materialName, const Particle& q) {
      if (n >= kMaxParticles) return;
      const Material& m = materials_.get(materialName);
      if ((m.blend == BlendMode::Additive) != additive) return;
      const float t = q.age / q.lifetime;
      const float half = 0.5f * q.size * (1.0f + (particles_.growth - 1.0f) * t);
      glm::vec4 c = q.color * m.color;
      c.a *= 1.0f - t;
      static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      float* v = &particleVertices_[size_t(n) * 4 * kFloatsPerParticleVertex];
      for (const auto& k : corners) {
        *v++ = q.position.x, *v++ = q.position.y, *v++ = q.position.z;
        *v++ = c.r, *v++ = c.g, *v++ = c.b, *v++ = c.a;
        *v++ = k[0], *v++ = k[1], *v++ = half;
      }
      ++n;
    });
    if (!n) continue;
    particle_.use();
    setMat4(particle_, "uViewProjection", viewProjection);
    setVec3(particle_, "uCameraRight", glm::vec3(view[0][0], view[1][0], view[2][0]));
    setVec3(particle_, "uCameraUp", glm::vec3(view[0][1], view[1][1], view[2][1]));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n) * 4 * kFloatsPerParticleVertex * sizeof(float),
                    particleVertices_.data());
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.particles += n;
  }
}

void SceneRenderer::render(Engine& engine, float alpha, unsigned framebuffer, glm::ivec2 size) {
  stats_ = {};
  forgetSceneCaches(engine);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.x, size.y);
  Camera* camera = mainCamera(engine);
  if (!camera || size.x <= 0 || size.y <= 0) {
    glClearColor(0.1f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const glm::mat4 camWorld = drawMatrix(camera->gameObject(), alpha);
  const glm::vec3 eye = glm::vec3(camWorld[3]);
  const glm::vec3 forward = glm::normalize(glm::vec3(camWorld[2]));
  const glm::vec3 up = glm::normalize(glm::vec3(camWorld[1]));
  const glm::mat4 view = glm::lookAtLH(eye, eye + forward, up);
  const float aspect = float(size.x) / float(size.y);
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
                                                std::max(camera->nearClip, 0.01f), std::max(camera->farClip, 1.0f));
  const glm::mat4 viewProjection = projection * view;
  horizon_ = glm::vec3(camera->clearColor);
  fogColor_ = horizon_;
  // exp² fog: reaches about 90% at `fogReach` of the far clip, so culled pieces fade out unseen.
  fogDensity_ = 1.5f / (settings.fogReach * std::max(camera->farClip, 1.0f));

  collectLights(engine, eye);
  sceneryHere_ = sceneryReady(engine) && nearScenery(eye);
  if (sceneryHere_) {
    // The level group's sky and sun replace the camera's clear colour and the scene's sun.
    horizon_ = fogColor_ = preset_.horizon;
    sunDirection_ = glm::normalize(glm::mat3(sceneryModel_) * preset_.sunDirection());
    sunColor_ = preset_.sunColor * preset_.sunIntensity;
  }
  particles_.update({&engine.persistent(), &engine.scene()}, engine.time().deltaTime);
  collect(engine, alpha, viewProjection, eye, camera->cullingMask);

  if (shadowOn_) {
    // A box around the bike (ahead of the camera), snapped to whole texels so edges don't crawl.
    const glm::vec3 focus = eye + forward * settings.shadowFocusDistance;
    // A cached map is kept while the box stands still, so it moves in coarse steps and grows by
    // half a step to keep the bike's surroundings inside.
    const bool cache = settings.cacheStaticShadows;
    const float r = settings.shadowRadius + (cache ? 0.5f * settings.shadowSnap : 0.0f);
    const glm::vec3 sunUp = std::abs(sunDirection_.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The sun's view through the world origin: its rotation alone, so the box can slide in whole texels.
    const glm::mat4 lightView = glm::lookAtLH(sunDirection_, glm::vec3(0), sunUp);
    const float texel = 2 * r / settings.shadowMapSize;
    const float step = cache ? std::max(1.0f, std::round(settings.shadowSnap / texel)) * texel : texel;
    const glm::vec3 f = glm::vec3(lightView * glm::vec4(focus, 1));
    const glm::vec3 c = cache ? glm::round(f / step) * step : glm::vec3(glm::round(glm::vec2(f) / step) * step, f.z);
    // Looking from the sun, view z grows away from it; the box spans the focus depth both ways.
    const float half = kShadowDepthRange * 0.5f;
    const glm::mat4 lightProjection = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - half, c.z + half);
    const glm::mat4 lightViewProjection = lightProjection * lightView;
    shadowPass(lightViewProjection, settings.shadowMapSize / (2 * r));
    const Frustum box(lightViewProjection);
    for (auto* list : {&opaque_, &blended_})
      for (DrawItem& d : *list) d.inShadowBox = !d.scenery && box.intersectsSphere(d.centre, d.radius);
    const glm::mat4 toTexture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    shadowMatrix_ = toTexture * lightViewProjection;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
  }

  glClearColor(horizon_.r, horizon_.g, horizon_.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward), so triangles whose cross(b - a, c - a)
  // points outward show clockwise on screen.
  glFrontFace(GL_CW);
#ifdef GL_SAMPLES_PASSED
  // Overdraw: how many samples a pixel the opaque pass shades. Last frame's count is read now,
  // long finished, so the query never waits on the GPU.
  if (settings.countShadedSamples) {
    if (samplesQuery_ && queriedPixels_ > 0) {
      GLuint64 samples = 0;
      glGetQueryObjectui64v(samplesQuery_, GL_QUERY_RESULT, &samples);
      stats_.shadedPerPixel = double(samples) / queriedPixels_;
    }
    if (!samplesQuery_) glGenQueries(1, &samplesQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, samplesQuery_);
    queriedPixels_ = double(size.x) * size.y;
  }
#endif
  drawSurfaces(false, viewProjection, eye);
#ifdef GL_SAMPLES_PASSED
  if (settings.countShadedSamples) glEndQuery(GL_SAMPLES_PASSED);
#endif
  drawSky(viewProjection, eye);
  drawSkyObjects(view, viewProjection, eye, std::max(camera->farClip, 1.0f));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  drawSurfaces(true, viewProjection, eye);
  glDisable(GL_CULL_FACE);
  drawParticles(view, viewProjection);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace sky
