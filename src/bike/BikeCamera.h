// SPDX-License-Identifier: MIT
#pragma once
// The chase camera: a fixed-pitch view behind the bike with a smoothed yaw,
// pulled in when geometry blocks the line of sight, wider with speed; fixed
// alternative views, a crash view on the rider, the gear indicator, and the
// on-screen controls' input operations.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace sky {
class Rigidbody;
}

namespace bike {

class BikeControl;

class BikeCamera : public sky::Behaviour {
 public:
  /// The dashboard widgets, set in the scene.
  struct BikeUIClass {
    sky::Ref<sky::Image> tachometerNeedle;
    sky::Ref<sky::Image> barShiftGUI;
    sky::Ref<sky::Text> speedText;
    sky::Ref<sky::Text> GearText;

    static void reflect(sky::Reflect<BikeUIClass>& r) {
      SKY_FIELD(r, tachometerNeedle);
      SKY_FIELD(r, barShiftGUI);
      SKY_FIELD(r, speedText);
      SKY_FIELD(r, GearText);
    }
  };

  sky::Ref<sky::Transform> target;    ///< the bike; replaced every frame by the object tagged "Player"
  sky::Ref<sky::Transform> BikerMan;  ///< the rider; the crash view looks at it
  float smooth = 0.3f;                ///< yaw smooth time (s)
  float distance = 5.0f;              ///< camera distance behind the pivot when nothing blocks (m)
  float height = 1.0f;                ///< pivot height above the bike's origin (m)
  float Angle = 20.0f;                ///< chase view pitch (degrees)
  std::vector<sky::Ref<sky::Transform>> cameraSwitchView;  ///< alternative fixed views
  BikeUIClass BikeUI;
  int lineOfSightMask = 0;            ///< layers that block the line of sight (bit per layer)
  float yVelocity = 0.0f;
  float xVelocity = 0.0f;
  int Switch = 0;                     ///< 0 chase view, n >= 1 entry n - 1 of cameraSwitchView
  int gearst = 0;
  float thisAngle = -150.0f;          ///< tachometer needle angle (degrees)
  float restTime = 0.0f;              ///< s before RestBike works again
  sky::Ref<sky::Rigidbody> myRigidbody;
  sky::Ref<BikeControl> bikeScript;
  int PLValue = 0;                    ///< police lights 0 off, 1 on

  // Keeping the camera out of the course. A blocked line of sight ends this far in front of the
  // surface, so the near plane (0.3 m) never cuts into it.
  float clearance = 0.35f;            ///< gap kept to a blocking surface (m)
  float deckProbe = 2.5f;             ///< how far below the bike a deck still counts as under it (m)
  float holdHeight = 2.5f;            ///< lowest camera height above the last deck while the bike falls (m)
  float holdRelease = 4.0f;           ///< rate the held camera eases to its spot, and back once the bike lands (1/s)
  bool onDeck = false;                ///< a deck has been seen under the bike since the camera started
  float deckHeight = 0.0f;            ///< top of the last deck under the bike (m, world y)
  glm::vec3 deckPivot{0.0f};          ///< pivot when the bike was last over that deck (world)

  void LateUpdate() override;
  void PoliceLightSwitch();
  void CameraSwitch();
  void BikeAccelForward(float amount);
  void BikeAccelBack(float amount);
  void BikeSteer(float amount);
  void BikeHandBrake(bool HBrakeing);
  void BikeShift(bool Shifting);
  void RestBike();
  void ShowBikeUI();
  /// Clear distance behind `target` along the unit `direction`, up to `distance`: where a sphere of
  /// `clearance` swept from `target` first touches a surface on `lineOfSightMask`.
  float AdjustLineOfSight(glm::vec3 target, glm::vec3 direction);
  /// True while the bike is below the last deck with no deck under it: the camera stops following
  /// it down at `holdHeight` above that deck and looks down at it.
  bool falling() const { return falling_; }

  static void reflect(sky::Reflect<BikeCamera>& r);

 private:
  void nextView();
  // The views and rider in use: the camera's own when the scene or a hand-over set them, else
  // the ridden bike's, so a bike spawned after the scene loaded still brings its views.
  const std::vector<sky::Ref<sky::Transform>>& views() const;
  sky::Transform* rider() const;
  // `to` moved towards `from` so that the segment between them is clear of the masked layers.
  glm::vec3 pullIn(glm::vec3 from, glm::vec3 to) const;
  void trackDeck(glm::vec3 bikePos, glm::vec3 pivot);
  // Where the camera stands and faces once the fall hold has been applied to the view's pose.
  void holdAboveDeck(glm::vec3& pos, glm::quat& rot, glm::vec3 pivot, glm::vec3 bikePos, bool aimAtPivot);
  bool clearLine(glm::vec3 from, glm::vec3 to) const;
  bool falling_ = false;
  bool holding_ = false;  // the camera stands at holdPos_, looking at the bike
  glm::vec3 holdPos_{0.0f};
  glm::vec3 lastBikePos_{0.0f};
  float chaseYaw_ = 0.0f;  // the heading the chase view turns to
  bool haveYaw_ = false;
};

}  // namespace bike
