// SPDX-License-Identifier: MIT
#pragma once
// The centre line of a loop piece and the deck's frame along it, shared by the piece's mesh,
// the riders that follow it and the tests that ride it.
//
// The loop is a circle of `radius` seen from the side (met and left through a lead-in and a
// lead-out whose curvature grows from nothing), whose heading (about world up) swings
// away from the entry's over the way round and back, so the exit lies `shift` to the right of
// the entry and the bike passes under its own ascending arc. The deck's right edge stays level
// everywhere (no roll about the direction of travel), and the heading changes only where the
// deck is within 68 degrees of level or upside down: up the walls the deck is a flat arc in one
// upright plane. That is the surface a bike that holds its roll level can ride, steering where
// its wheels stand on a floor or a ceiling.
#include <array>

#include <glm/glm.hpp>

namespace sky {

struct LoopFrame {
  glm::vec3 position{0};        ///< on the deck's top, centre line (m, piece frame)
  glm::vec3 forward{0, 0, 1};   ///< direction of travel (unit)
  glm::vec3 up{0, 1, 0};        ///< deck normal, towards the loop's inside (unit)
  glm::vec3 right{1, 0, 0};     ///< level, across the deck (unit)
  float distance = 0;           ///< along the centre line from the entry (m)
};

class LoopPath {
 public:
  /// Entry at the origin heading +z, upright; `shift` m (0 up to about 1.2 x radius) to the
  /// right at the exit, which heads +z again.
  LoopPath(float radius, float shift);

  /// The frame at `u` of the way round (0 entry, 1 exit; by distance along it, clamped).
  LoopFrame at(float u) const;
  /// Where the deck ends, heading +z: (shift, 0, a little ahead of the entry).
  glm::vec3 exit() const { return samples_.back().position; }
  float length() const { return length_; }
  float radius() const { return radius_; }
  /// The point of the centre line nearest `p` (piece frame) from 2 m behind to 6 m ahead of `u`:
  /// the exit runs beside the entry, so a search over the whole path could jump across.
  struct Nearest {
    float u;         ///< share of the way round (0..1)
    float distance;  ///< from `p` (m)
  };
  Nearest nearestAround(glm::vec3 p, float u) const;
  /// Whether a rider at `p` (piece frame) heading `headingDot` (cosine to the entry's heading)
  /// has come onto the loop: over its entry, on its deck, heading along it.
  static bool entering(glm::vec3 p, float headingDot) {
    return p.z > -0.5f && p.z < 3.0f && p.x > -2.5f && p.x < 2.5f && p.y > -1.5f && p.y < 1.5f && headingDot > 0.7f;
  }

  /// Largest heading off the entry's, reached over the top (degrees, negative = to the left).
  float topHeading() const;

  /// The speed (m/s) the loop is entered at: over the top, after the climb, its pull towards the
  /// centre (v²/r) is `kTopPull` times gravity.
  float plannedEntrySpeed() const;
  /// Height of the deck's top at the top of the loop (m).
  float height() const { return at(0.5f).position.y; }
  static constexpr float kTopPull = 2.0f;

  /// Share (0..1) of the top heading reached at `angle` rad round the loop: none near the bottom,
  /// half up the walls, all of it over the top.
  static float headingShare(float angle);

 private:
  static constexpr int kSamples = 720;
  static constexpr float kLeadIn = 1.5f;  // lead-in and lead-out length, in radii
  float radius_, length_;
  float amplitude_ = 0;  // radians
  std::array<LoopFrame, kSamples + 1> samples_;
  float angleAt(float s) const;  // angle round the loop (rad) `s` m from the entry
  void trace(float amplitude);
};

}  // namespace sky
