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
      r.field("tachometerNeedle", &BikeUIClass::tachometerNeedle)
          .field("barShiftGUI", &BikeUIClass::barShiftGUI)
          .field("speedText", &BikeUIClass::speedText)
          .field("GearText", &BikeUIClass::GearText);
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
  /// Clear distance behind `target` along the unit `direction`, up to `distance`.
  float AdjustLineOfSight(glm::vec3 target, glm::vec3 direction);

  static void reflect(sky::Reflect<BikeCamera>& r);

 private:
  void nextView();
};

}  // namespace bike
