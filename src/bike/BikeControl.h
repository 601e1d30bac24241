// SPDX-License-Identifier: MIT
#pragma once
// The ridable motorbike: a rigid body on two wheel colliders, with a five-speed
// gearbox plus reverse and neutral, engine revs and an efficiency curve, rear
// drive with a speed limiter, brakes and a handbrake that loosens rear grip,
// speed-sensitive steering, nitro with a wheelie, a visible lean on the main
// body (the physics body stays upright), sounds, lights, particles and respawn.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/light.h"
#include "platform/core/particle_system.h"

namespace sky {
class Collider;
struct KeyAxis;
class Rigidbody;
class WheelCollider;
struct WheelHit;
}  // namespace sky

namespace bike {

/// Where the rider's commands come from.
enum class ControlMode { simple = 1, touch = 2 };

class BikeControl : public sky::Behaviour {
 public:
  /// Visible wheels and the parts that carry them up and down with the suspension.
  struct ConnectWheel {
    sky::Ref<sky::Transform> wheelFront;  ///< visible front wheel
    sky::Ref<sky::Transform> wheelBack;   ///< visible rear wheel
    sky::Ref<sky::Transform> AxleFront;   ///< fork end that carries the front wheel
    sky::Ref<sky::Transform> AxleBack;    ///< swing arm end that carries the rear wheel
    static void reflect(sky::Reflect<ConnectWheel>& r);
  };
  /// Wheel collider settings shared by both wheels.
  struct WheelSetting {
    float Radius = 0.3f;    ///< wheel radius (m)
    float Weight = 1000.0f; ///< wheel collider mass (kg)
    float Distance = 0.2f;  ///< suspension travel (m)
    static void reflect(sky::Reflect<WheelSetting>& r);
  };
  struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
    static void reflect(sky::Reflect<BikeWheels>& r);
  };
  struct BikeLights {
    std::vector<sky::Ref<sky::Light>> brakeLights;  ///< glow while braking or standing
    static void reflect(sky::Reflect<BikeLights>& r);
  };
  struct BikeSounds {
    sky::Ref<sky::AudioSource> IdleEngine;  ///< looping idle layer
    sky::Ref<sky::AudioSource> LowEngine;   ///< looping low-revs layer
    sky::Ref<sky::AudioSource> HighEngine;  ///< looping high-revs layer
    sky::Ref<sky::AudioSource> lowCrash;    ///< impact
    sky::Ref<sky::AudioSource> nitro;       ///< boost, looping
    sky::Ref<sky::AudioSource> switchGear;  ///< gear change
    static void reflect(sky::Reflect<BikeSounds>& r);
  };
  struct BikeParticles {
    sky::Ref<sky::GameObject> brakeParticlePrefab;   ///< template with a particle system and a skid sound
    // Objects carrying the nitro exhaust particle systems. (A Ref<ParticleSystem> cannot be
    // formed while ParticleSystem's `lifetime` field hides the object's lifetime token.)
    sky::Ref<sky::GameObject> shiftParticle1;  ///< nitro exhaust
    sky::Ref<sky::GameObject> shiftParticle2;  ///< nitro exhaust
    static void reflect(sky::Reflect<BikeParticles>& r);
  };
  /// Per-surface settings kept with the bike; nothing reads them yet.
  struct HitGround {
    std::string tag = "street";
    bool grounded = false;
    sky::AudioClip brakeSound;
    sky::AudioClip groundSound;
    glm::vec4 brakeColor{1, 1, 1, 1};
    static void reflect(sky::Reflect<HitGround>& r);
  };
  /// One wheel as built on creation.
  struct WheelComponent {
    sky::Ref<sky::Transform> wheel;         ///< visible wheel
    sky::Ref<sky::Transform> axle;          ///< part that carries it
    sky::Ref<sky::WheelCollider> collider;  ///< the simulated wheel
    glm::vec3 startPos{0};                  ///< axle's local position at creation (m)
    float rotation = 0.0f;                  ///< visible spin angle (degrees, 0..360)
    float maxSteer = 0.0f;                  ///< steering lock (degrees)
    bool drive = false;                     ///< receives motor torque
    float pos_y = 0.0f;                     ///< local height of the collider object at creation (m)
  };
  struct BikeSetting {
    bool showNormalGizmos = false;
    std::vector<HitGround> hitGround;
    sky::Ref<sky::Transform> bikerMan;                       ///< the rider
    std::vector<sky::Ref<sky::Transform>> cameraSwitchView;  ///< camera viewpoints
    sky::Ref<sky::Transform> MainBody;   ///< visible body that leans and lifts
    sky::Ref<sky::Transform> bikeSteer;  ///< handlebar and fork
    float maxWheelie = 40.0f;      ///< wheelie limit (degrees)
    float speedWheelie = 30.0f;    ///< wheelie rate (degrees/s at speed 50)
    float slipBrake = 3.0f;        ///< rear grip divisor reached by handbrake plus throttle
    float springs = 35000.0f;      ///< suspension spring (N/m)
    float dampers = 4000.0f;       ///< suspension damper (N·s/m)
    float bikePower = 120.0f;      ///< normal torque base (N·m per unit of gear ratio)
    float shiftPower = 150.0f;     ///< torque base while nitro fires (N·m per unit of ratio)
    float brakePower = 8000.0f;    ///< brake torque (N·m)
    glm::vec3 shiftCentre{0, -0.6f, 0};  ///< centre of mass while riding (local, m)
    float maxSteerAngle = 30.0f;   ///< front steering lock (degrees) and steering speed scale
    float maxTurn = 1.5f;          ///< lean per degree of handlebar
    float shiftDownRPM = 1500.0f;  ///< automatic downshift below (rpm)
    float shiftUpRPM = 4000.0f;    ///< automatic upshift above (rpm)
    float idleRPM = 700.0f;        ///< idle revs (rpm)
    float stiffness = 1.0f;        ///< tyre friction stiffness
    bool automaticGear = true;
    std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  ///< ratio per gear, 0 = reverse
    float LimitBackwardSpeed = 60.0f;  ///< top speed in reverse (speed units)
    float LimitForwardSpeed = 220.0f;  ///< top speed forward (speed units)
    /// Traction control: share of the rear tyre's peak forward grip (at `stiffness` and its
    /// load) the drive may ask of it, 0..1; 0 leaves the drive uncut, so a strong engine spins
    /// the tyre past its peak. Slip past the peak trims the cut further for a moment.
    float tractionControl = 0.0f;
    static void reflect(sky::Reflect<BikeSetting>& r);
  };

  ControlMode controlMode = ControlMode::simple;
  bool activeControl = false;  ///< when false every input reads zero
  static inline sky::Ref<BikeControl> ins;  ///< the live bike, set before the first frame
  /// The controller on `g`, kept in `kept` for the next call (its behaviours read it every step):
  /// looked up again when `kept` is empty, destroyed, or another object's (a copy made from a
  /// template arrives holding the template's).
  static BikeControl* controllerOn(const sky::GameObject& g, sky::Ref<BikeControl>& kept);
  BikeWheels bikeWheels;
  sky::Ref<sky::Transform> spawn_point;       ///< where resetCarPosition puts the bike
  sky::Ref<sky::Transform> reposition_point;  ///< stored by checkpoints; not read here
  BikeLights bikeLights;
  BikeSounds bikeSounds;
  BikeParticles bikeParticles;
  std::array<sky::Ref<sky::GameObject>, 4> Particle;  ///< brake particle object per wheel slot
  BikeSetting bikeSetting;
  glm::quat SteerRotation{1, 0, 0, 0};
  bool grounded = true;
  float MotorRotation = 0.0f;  ///< lean of the main body (degrees)
  bool crash = false;          ///< the rider has fallen
  float steer = 0.0f;          ///< -1..1
  bool brake = false;          ///< handbrake
  float slip = 0.0f;           ///< rear grip divisor, 1 = full grip
  bool Backward = false;       ///< reverse driving engaged
  float steer2 = 0.0f;         ///< smoothed handlebar angle (degrees)
  float accel = 0.0f;          ///< throttle -1..1
  bool shifmotor = false;      ///< nitro may be used
  float curTorque = 100.0f;
  float powerShift = 100.0f;   ///< nitro reserve 0..100
  bool shift = false;          ///< nitro input
  float flipRotate = 0.0f;     ///< 0, or 180 upside down
  float speed = 0.0f;          ///< |velocity| × 2.7
  std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                     0.7f, 0.6f,  0.5f,  0.45f, 0.4f,  0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
  float efficiencyTableStep = 250.0f;  ///< rpm per table entry
  float shiftDelay = 0.0f;  ///< level time before which gear changes are refused (s)
  float Pitch = 0.0f;
  float PitchDelay = 0.0f;
  float shiftTime = 0.0f;
  int currentGear = 0;      ///< index into bikeSetting.gears; 0 is reverse
  bool NeutralGear = true;
  float motorRPM = 0.0f;
  float wantedRPM = 0.0f;
  float w_rotate = 0.0f;
  sky::Ref<sky::Rigidbody> myRigidbody;
  bool shifting = false;    ///< nitro is firing this step
  float Wheelie = 0.0f;     ///< wheelie pitch of the main body (degrees)
  glm::quat deltaRotation1{1, 0, 0, 0};
  glm::quat deltaRotation2{1, 0, 0, 0};
  float accelFwd = 0.0f;     ///< forward throttle from the on-screen control
  float accelBack = 0.0f;    ///< back throttle from the on-screen control
  float steerAmount = 0.0f;  ///< steering target from the on-screen control
  std::array<WheelComponent, 2> wheels;  ///< 0 front, 1 rear

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const sky::Collision& collision) override;
  /// Editor gizmos (body box and centre of mass); there is no scene editor, so nothing is drawn.
  void OnDrawGizmos() {}

  void ShiftUp();
  void ShiftDown();
  /// Puts the bike at spawn_point, kinematic, and releases it 0.5 s later through "reset".
  void resetCarPosition();
  /// Makes the rigid body dynamic again.
  void reset();
  /// Builds the wheel collider object for one wheel.
  WheelComponent SetWheelComponent(sky::Transform* wheel, sky::Transform* axle, bool drive, float maxSteer);

  // Sub-steps of FixedUpdate, in their order; public so tests can drive one at a time.
  void readInput();                 ///< input by control mode
  void updateBrakeLights();
  void automaticGearbox();          ///< only with automaticGear
  void reverseDriving();
  /// Brakes and grip of wheel `i` (the table of the physics step).
  void brakesAndGrip(int i);
  /// Nitro block (runs in every wheel pass) with step length `step` (s).
  void nitroPass(float step);
  /// Torque of this step from the averaged revs sample; updates motorRPM.
  float engineTorque(float sampleSum, int sampleCount);
  /// Motor, brake and steer of every wheel for `torque`.
  void drivePass(float torque);
  void engineSound();

  static void reflect(sky::Reflect<BikeControl>& r);

 private:
  using Flames = std::array<sky::ParticleSystem*, 2>;  // the nitro exhaust systems, null when none
  Flames nitroFlames();
  void nitroPass(float step, const Flames& flames);
  void wheelPass(int i, float step, const Flames& flames, float& sampleSum, int& sampleCount);
  void groundContact(int i, WheelComponent& w, float step);
  void brakeParticles(int i, WheelComponent& w, const sky::WheelHit& hit, float step);
  void setWheelGrip(sky::WheelCollider& c, float stiffness);
  float tractionLimited(sky::WheelCollider& c, float motorTorque);  // the drive cut to the tyre's grip
  void keepFinitePose();  // restores the last finite pose and clears non-finite angles

  const sky::TypeInfo* skidmarksType_ = nullptr;  // WheelSkidmarks, when registered

 public:
  /// A component looked up on an object once and kept for the physics steps that follow. It is
  /// looked up again when asked on another object, when the kept one is destroyed (its Ref reads
  /// null) or, when there was none, once the object's component list has changed.
  template <class T>
  struct Kept {
    sky::Ref<sky::GameObject> owner;
    sky::Ref<T> found;
    bool none = false;              // looked up, and there was none
    size_t components = 0;          // the object's component count then
    sky::Ref<sky::Component> last;  // and its last component
  };

 private:
  // What the physics step looks up, per wheel (index as in `wheels`, and its `Particle` slot).
  struct WheelLookups {
    Kept<sky::Collider> own;          // the visible wheel's own collider
    Kept<sky::Component> marks;       // WheelSkidmarks on the wheel-collider object
    Kept<sky::ParticleSystem> brake;  // brake particles of the Particle slot
    Kept<sky::AudioSource> skid;      // their skid sound
  };
  std::array<WheelLookups, 2> lookups_;
  std::array<Kept<sky::ParticleSystem>, 2> flames_;  // on shiftParticle1, shiftParticle2
  sky::KeyAxis* horizontal_ = nullptr;               // the input's named axes, found once
  sky::KeyAxis* vertical_ = nullptr;
  bool keysFound_ = false;  // the keys below are looked up once, on the first ridden step
  sky::Input::ButtonRef jump_;
  sky::Input::KeyRef leftShift_, rightShift_;
  float tractionTrim_ = 1.0f;  // the traction control's slip feedback (share of its cap)
  float tractionCap_ = 0.0f;   // its last motor torque cap (N·m)
  glm::vec3 lastGoodPosition_{0};
  glm::quat lastGoodRotation_{1, 0, 0, 0};
};

}  // namespace bike

namespace sky {
template <>
struct EnumNames<bike::ControlMode> {
  static constexpr std::array<std::pair<const char*, bike::ControlMode>, 2> values{
      {{"simple", bike::ControlMode::simple}, {"touch", bike::ControlMode::touch}}};
};
}  // namespace sky
