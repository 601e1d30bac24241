// SPDX-License-Identifier: MIT
#pragma once
// Dark tyre marks on the ground: one per scene. A ring of mark sections feeds one
// procedural mesh (world-space vertices, so the object sits at the origin), rebuilt
// after the frame's updates whenever a section was added. Wheels add sections through
// their WheelSkidmarks, which this object hands out to every wheel on the first frame.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace sky {
class ProceduralMesh;
}

namespace bike {

class Skidmarks : public sky::Behaviour {
 public:
  /// One ring slot: a cross-section of a strip.
  struct markSection {
    glm::vec3 pos{0.0f};      ///< centre (world, m)
    glm::vec3 normal{0.0f};   ///< ground normal
    glm::vec4 tangent{0.0f};  ///< sideways direction of the strip, w = 1
    glm::vec3 posl{0.0f};     ///< left edge (world, m)
    glm::vec3 posr{0.0f};     ///< right edge (world, m)
    float intensity = 0.0f;   ///< opacity 0..1
    int lastIndex = 0;        ///< section number of the strip's previous section, -1 at a strip start
  };

  int maxMarks = 1024;         ///< ring size: sections kept
  float markWidth = 0.275f;    ///< strip width (m)
  float groundOffset = 0.02f;  ///< lift above the ground along its normal (m)
  float minDistance = 0.1f;    ///< scene setting (m); nothing reads it
  int indexShift = 0;          ///< nothing reads it
  int numMarks = 0;            ///< sections added so far; the next goes to slot numMarks mod maxMarks
  std::vector<markSection> skidmarks;  ///< the ring, allocated on creation
  bool updated = false;        ///< a section was added since the last rebuild
  bool skidmake = false;       ///< the scene's wheels have their WheelSkidmarks

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  /// Adds a section at `pos` on a surface with `normal`, linked to section `lastIndex` of the
  /// same strip (-1 starts a strip). Returns its section number, or -1 when nothing was added
  /// (negative intensity). Allocates nothing.
  int AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex);
  /// Rebuilds the mesh from the ring (what LateUpdate does after an addition).
  void rebuildMesh();
  /// The mesh the marks are drawn with.
  sky::ProceduralMesh* mesh() const;

  static void reflect(sky::Reflect<Skidmarks>& r);

 private:
  int ringSize() const { return static_cast<int>(skidmarks.size()); }
  markSection& slot(int sectionNumber) { return skidmarks[static_cast<size_t>(sectionNumber % ringSize())]; }
  void giveWheelsMarks();
};

}  // namespace bike
