// SPDX-License-Identifier: MIT
#pragma once
// Draws the 3D world of the loaded and persistent scenes from the main camera: sky gradient,
// shadowed sun, ambient, point and spot lights, fog, opaque then blended surfaces, particles.
// A Scenery component in the scene adds its generated landscape, sky, sun disc and clouds.
// Caches survive frames, so a steady frame allocates nothing.
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_texture.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/particle_simulator.h"
#include "platform/render/scenery.h"
#include "platform/render/scenery/scenery_preset.h"
#include "platform/render/shaders.h"
#include "platform/render/texture_library.h"

namespace sky {

class Camera;
class MeshRenderer;
class ProceduralMesh;

/// What the last frame drew (for benchmarks and tests).
struct RenderStats {
  int drawCalls = 0;
  long triangles = 0;        ///< camera pass
  long shadowTriangles = 0;  ///< shadow pass
  int culled = 0;            ///< mesh renderers outside the view
  int particles = 0;
  /// Opaque-pass samples that passed the depth test, per pixel of the target, in the frame
  /// before this one (with SceneRenderSettings::countShadedSamples; else 0). 1 = no overdraw;
  /// the sky covers what opaque surfaces leave.
  double shadedPerPixel = 0;
};

struct SceneRenderSettings {
  int shadowMapSize = 1024;          ///< shadow map texels a side
  float shadowFocusDistance = 6.0f;  ///< shadow box centre ahead of the main camera (m): the bike
  float shadowRadius = 22.0f;        ///< half size of the shadowed box around that point (m)
  /// Keep still casters in a cached map, redrawn only when the shadow box moves or they change;
  /// moving ones are drawn over it each frame.
  bool cacheStaticShadows = true;
  float shadowSnap = 4.0f;           ///< step the cached shadow box moves in (m); the box grows by half
  /// Closed casters draw only their faces towards the sun. Off: paired runs showed no gain at two
  /// threads (the shadow map's pixels, not its triangles, are what it costs).
  bool cullClosedCasters = false;
  float fogReach = 0.9f;             ///< fraction of the camera's far clip where fog is near full
  /// Count the opaque pass's shaded samples with an occlusion query (benchmarks; desktop GL only).
  bool countShadedSamples = false;
  glm::vec3 zenith{0.16f, 0.32f, 0.68f};     ///< sky colour straight up (linear RGB)
  glm::vec3 groundColor{0.36f, 0.38f, 0.33f};  ///< colour below the horizon (linear RGB)
};

class SceneRenderer {
 public:
  SceneRenderer(MeshLibrary& meshes, TextureLibrary& textures, MaterialLibrary& materials);
  ~SceneRenderer();
  /// Compiles shaders and makes GPU objects; false with `error` on a driver problem.
  bool init(std::string& error);
  /// Compiles the driver's shader variants for drawing into `framebuffer` (0 = window) by
  /// drawing a few of its pixels in every state a frame uses; before the first scene, so no
  /// load or frame waits for compiling. Leaves that corner of the target drawn over.
  void prepare(unsigned framebuffer);
  /// Draws into `framebuffer` (0 = window) of `size` pixels.
  void render(Engine& engine, float alpha, unsigned framebuffer, glm::ivec2 size);
  const RenderStats& stats() const { return stats_; }
  SceneRenderSettings settings;

 private:
  struct Resolved {  // a MeshRenderer's looked-up mesh and material, re-checked each frame
    std::string mesh, material;
    std::vector<float> params;
    GpuMesh* gpu = nullptr;
    const Material* mat = nullptr;
    GlTexture* texture = nullptr;
    glm::mat4 lastModel{0};  // where it was drawn last frame
    int stillFrames = 0;     // frames in a row it has not moved (capped)
  };
  struct Dynamic {  // a ProceduralMesh's upload
    Ref<ProceduralMesh> owner;
    uint64_t revision = 0;
    std::unique_ptr<GpuMesh> gpu;
  };
  struct DrawItem {
    const GpuMesh* mesh;
    const Material* material;
    const GlTexture* texture;
    glm::mat4 model;
    glm::vec4 tint;
    float distance;   // to the camera (m), for blended order
    bool shadows;
    bool moving;      // moved lately: drawn over the cached shadow map each frame
    uint8_t lights;   // bit i: lights_[i] reaches it
    const void* key;  // identifies the caster across frames
    glm::vec3 centre; // world bounding sphere
    float radius;
    bool inShadowBox = false;  // may take the sun's shadow (set once the box is known)
    bool scenery = false;      // generated landscape: never shadowed, the cheapest program
  };
  struct SceneryPiece {  // one tile's mesh of one material
    std::unique_ptr<GpuMesh> gpu;
    const Material* material = nullptr;
    const GlTexture* texture = nullptr;
  };
  struct LightItem {
    glm::vec4 position, color, spot;
    float distance;
  };

  Camera* mainCamera(Engine& engine) const;
  void collect(Engine& engine, float alpha, const glm::mat4& viewProjection, glm::vec3 eye, int mask);
  Resolved& resolve(const MeshRenderer& r);
  GpuMesh* dynamicMesh(ProceduralMesh& p);
  GlTexture* texture(const std::string& name);
  void collectLights(Engine& engine, glm::vec3 eye);
  void shadowPass(const glm::mat4& lightViewProjection, float texelsPerMetre);
  void drawCaster(const DrawItem& d, bool& culling);
  void drawSky(const glm::mat4& viewProjection, glm::vec3 eye);
  void setFrameUniforms(GlProgram& p, const glm::mat4& viewProjection, glm::vec3 eye);
  void drawSurfaces(bool blended, const glm::mat4& viewProjection, glm::vec3 eye);
  GlProgram& programFor(const DrawItem& d, int& lightSlots);
  uint8_t lightsReaching(glm::vec3 centre, float radius) const;
  void drawParticles(const glm::mat4& view, const glm::mat4& viewProjection);
  void forgetSceneCaches(Engine& engine);
  /// Finds the scene's Scenery and builds it on first sight; false while there is none.
  bool sceneryReady(Engine& engine);
  /// The camera is close enough to the scenery's course for its sky and landscape to apply
  /// (a menu can hold a course far from its garage).
  bool nearScenery(glm::vec3 eye) const;
  void buildScenery(Scenery& owner, const SceneryPreset& preset);
  void buildSkyObjects(const SceneryPreset& preset, const glm::mat3& frame, uint32_t seed);
  void drawSkyObjects(const glm::mat4& view, const glm::mat4& viewProjection, glm::vec3 eye, float farClip);

  MeshLibrary& meshes_;
  TextureLibrary& textures_;
  MaterialLibrary& materials_;
  // Each lit program in two kinds, [1] textured and [0] plain (the white texture skipped: most
  // course pieces and bike parts take colour alone, and a filtered read costs every pixel).
  GlProgram lit_[2][std::size(shaders::kLightVariants)];  // by light count, with the shadow map
  GlProgram litSpots_[2][std::size(shaders::kLightVariants)];  // the same where a spot light is among them
  GlProgram unshadowed_[2];  // no lights, no shadow map: far draws, emissive ones
  GlProgram shadow_, sky_, particle_, skyObject_;
  GlProgram sceneryProgram_;  // generated landscape: lit per vertex
  GlTexture white_;
  GpuMesh warmTriangle_;
  GLuint samplesQuery_ = 0;      // opaque-pass samples, read back a frame later
  double queriedPixels_ = 0;     // pixels of the target that query counted over
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  GLuint staticFbo_ = 0, staticTexture_ = 0;  // still casters only, copied into the map above
  bool staticValid_ = false;
  glm::mat4 staticBox_{0};       // light view-projection the cached map was drawn with
  uint64_t staticKey_ = 0;       // which casters it holds
  glm::ivec4 shadowDirty_{0};    // texels moving casters covered last frame: x0, y0, x1, y1
  GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
  GLsizei skyIndexCount_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  GLuint skyObjectVao_ = 0, skyObjectVbo_ = 0;  // quads share the particles' index buffer
  GLsizei skyObjectQuads_ = 0;
  Ref<Scenery> scenery_;                  // the scenery drawn, while it lives
  const Scenery* sceneryTried_ = nullptr;  // one whose description failed: not read again
  SceneryPreset preset_;
  glm::mat4 sceneryModel_{1};
  glm::vec2 sceneryLo_{0}, sceneryHi_{0};  // the course seen from above, in the scenery's frame (m)
  bool sceneryHere_ = false;  // the camera is among the scenery this frame
  std::vector<SceneryPiece> sceneryPieces_;
  std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> gpuMeshes_;
  std::unordered_map<const MeshRenderer*, Resolved> resolved_;
  std::unordered_map<const ProceduralMesh*, Dynamic> dynamic_;
  std::unordered_map<std::string, std::unique_ptr<GlTexture>> gpuTextures_;
  std::vector<DrawItem> opaque_, blended_;
  std::vector<LightItem> lights_;
  uint8_t spotLights_ = 0;  // bit i: lights_[i] is a spot
  std::vector<float> particleVertices_;
  MeshData scratch_;
  ParticleSimulator particles_;
  const Scene* lastScene_ = nullptr;
  glm::vec3 sunDirection_{0.4f, 0.8f, 0.3f}, sunColor_{1.0f};
  glm::vec3 horizon_{0.6f}, fogColor_{0.6f};
  float fogDensity_ = 0.001f;
  glm::mat4 shadowMatrix_{1};
  bool shadowOn_ = false;
  RenderStats stats_;
};

}  // namespace sky
