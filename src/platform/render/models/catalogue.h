// SPDX-License-Identifier: MIT
#pragma once
// The procedural models by name, with the parameters a MeshRenderer's `params` list feeds them.
//
// Conventions for every model: metres, degrees; x right, y up, z forward; indexed triangles wound
// counter-clockwise seen from outside, i.e. cross(b - a, c - a) points out of the solid (a
// renderer whose view mirrors x, as "x right, z forward" does in GL, must flip its front face); normals unit length; colours are vertex colours that a
// MeshRenderer's tint multiplies (paintable surfaces are near white, fixed parts such as tyres,
// chrome, glass and lenses carry their own colour); uvs are metres / 4 (a texture tile covers 4 m).
// Missing params take the defaults below, out-of-range ones are clamped (checkModelParams() names
// them so the content checker can report them). Parameters are listed by position.
//
// Collision: every model marked closed is a union of closed, consistently wound solids, so its
// positions + indices can go straight into a triangle-mesh collider (buildCourseCollision()).
// "ground" and "quad" are open single-sided surfaces facing +y and -z.
//
// Local origins (where a part's pivot is):
//   bike-frame      centre of its length x height box; steering head top at (0, 0.62 h, 0.37 l),
//                   swingarm pivot (0, -0.3 h, -0.12 l), rear axle (0, -0.62 h, -0.544 l)
//   bike-wheel      axle centre, axle along x
//   bike-fork       top of the steering axis; legs run down -y to the axle at (0, -length, 0)
//                   (tilt the steering object by the rake so steering turns about its local y);
//                   the handlebar sits on top. bike-fairing uses the same origin.
//   bike-handlebar  top of the steering axis, bar across x (the fork already carries one)
//   bike-swingarm   pivot, rear axle at (0, 0, -length) (the frame carries one unless arm = 0)
//   bike-tank, bike-seat  centre of their box;  bike-exhaust  silencer centre, tip at -z,
//                   header running forward and towards -x to the engine
//   bike-light      lens centre; kind 0/2 shine +z, kind 1 (tail light with number plate) faces -z
//   rider-*         the joint the part hangs from; limbs run down -y by their length, torso runs
//                   up +y from the waist, head and helmet up from the neck, boot toe +z
//   ramp-straight, ramp-curve, loop, kicker, landing   deck start, centre, deck top at y = 0,
//                   running +z (ramp decks are 0.4 m thick below their top)
//   pillar          top centre, hanging down -y
//   container, fence, truck, car, police-car, helicopter, finish-arch, checkpoint-flag
//                   bottom centre, front +z
//   helicopter-rotor  hub, blades in the x-z plane, spin about y
//   box, sphere, cylinder  centred;  ground  centre, facing +y;  quad  centred, facing -z, uvs 0..1
// Catalogue: name [triangle budget, closed] summary, then each param (unit) = default, range.
// CATALOGUE-BEGIN
//   bike-frame [560 tris, closed] tube frame, engine, radiator, foot pegs and (optionally) the swingarm
//     length (m (z extent, centred)) = 1.25, 0.6..2.2
//     height (m (y extent, centred)) = 0.45, 0.2..1
//     width (m (x extent of the engine)) = 0.22, 0.12..0.5
//     style (0 cradle, 1 perimeter beam, 2 trellis, 3 cruiser V-twin, 4 backbone, 5 single cradle, 6 monocoque) = 0, 0..6
//     arm (0 no swingarm, 1 swingarm to the rear axle at (0, -0.62 height, -0.544 length)) = 1, 0..1
//   bike-wheel [560 tris, closed] tyre on a rim with spokes, cast spokes or a disc
//     radius (m (outer tyre radius)) = 0.33, 0.15..0.8
//     width (m (tyre width)) = 0.12, 0.04..0.4
//     style (0 wire spokes, 1 disc, 2 five cast spokes) = 0, 0..2
//   bike-fork [440 tris, closed] two fork legs, yokes, mudguard and the handlebar
//     length (m (steering top to axle, along -y)) = 0.7, 0.3..1.6
//     barWidth (m (handlebar, grip end to grip end)) = 0.6, 0.3..1.1
//     style (0 conventional + flat bar, 1 upside-down + clip-ons, 2 chopper springer + ape hanger) = 0, 0..2
//     spread (m (between leg centres)) = 0.2, 0.1..0.4
//   bike-handlebar [220 tris, closed] bar with grips, levers and mirrors
//     width (m (grip end to grip end)) = 0.72, 0.4..1.1
//     rise (m (grips above the steering top)) = 0.1, -0.1..0.5
//     style (0 flat bar, 1 clip-ons, 2 ape hanger) = 0, 0..2
//   bike-tank [220 tris, closed] fuel tank with cap, centred
//     length (m) = 0.5, 0.2..1
//     height (m) = 0.24, 0.08..0.5
//     width (m) = 0.3, 0.15..0.6
//     style (0 slim with stripe, 1 sculpted with knee pads, 2 teardrop) = 0, 0..2
//   bike-seat [160 tris, closed] seat pad on a base, centred, optional tail cowl
//     length (m) = 0.55, 0.2..1.2
//     thickness (m) = 0.08, 0.03..0.3
//     width (m) = 0.26, 0.15..0.5
//     style (0 long flat, 1 stepped two-up, 2 solo with tail cowl) = 0, 0..2
//   bike-exhaust [480 tris, closed] silencer centred on the origin (tip at z = -length / 2) with its header pipe
//     length (m (silencer and header along z)) = 0.6, 0.2..1.6
//     radius (m (silencer)) = 0.05, 0.02..0.15
//     style (0 low, 1 high, 2 twin shotgun, 3 short megaphone) = 0, 0..3
//     twinGap (m (0 = one side; else a mirrored copy this far towards -x)) = 0, 0..1
//   bike-light [160 tris, closed] lamp housing with a bright lens
//     radius (m (lens)) = 0.08, 0.02..0.25
//     kind (0 round headlamp, 1 tail light, 2 twin headlamps) = 0, 0..2
//   bike-fairing [260 tris, closed] front bodywork around the steering head
//     width (m) = 0.45, 0.2..0.9
//     height (m) = 0.45, 0.1..0.9
//     style (0 number plate, 1 full sport, 2 round cowl, 3 touring screen) = 0, 0..3
//   bike-swingarm [200 tris, closed] rear arm with shock and chain guard
//     length (m (pivot to axle)) = 0.58, 0.3..1
//     width (m (between arms)) = 0.24, 0.12..0.4
//     style (0 twin box, 1 single-sided, 2 tubular) = 0, 0..2
//   rider-helmet [300 tris, closed] helmet shell with dark visor
//     radius (m) = 0.15, 0.08..0.3
//     style (0 full face, 1 motocross with peak, 2 open face) = 0, 0..2
//   rider-head [160 tris, closed] head on a neck (for riders without helmet)
//     radius (m) = 0.11, 0.06..0.2
//   rider-torso [160 tris, closed] jacketed chest tapering to the waist
//     length (m (waist to neck base)) = 0.52, 0.3..0.8
//     width (m (shoulders)) = 0.4, 0.25..0.6
//     depth (m) = 0.22, 0.12..0.4
//   rider-pelvis [80 tris, closed] hips block
//     width (m) = 0.34, 0.2..0.5
//     height (m) = 0.16, 0.08..0.3
//     depth (m) = 0.2, 0.12..0.35
//   rider-upperarm [90 tris, closed] capsule from shoulder
//     length (m) = 0.3, 0.15..0.5
//     radius (m) = 0.055, 0.02..0.12
//   rider-forearm [90 tris, closed] capsule from elbow
//     length (m) = 0.28, 0.15..0.5
//     radius (m) = 0.045, 0.02..0.1
//   rider-hand [60 tris, closed] glove: palm block and thumb, fingers down -y, palm faces -x
//     length (m (wrist to finger tips)) = 0.18, 0.08..0.3
//     width (m) = 0.09, 0.04..0.15
//   rider-thigh [90 tris, closed] capsule from hip
//     length (m) = 0.44, 0.25..0.7
//     radius (m) = 0.075, 0.03..0.15
//   rider-shin [90 tris, closed] capsule from knee
//     length (m) = 0.44, 0.25..0.7
//     radius (m) = 0.06, 0.03..0.12
//   rider-boot [80 tris, closed] boot from ankle, sole below, toe +z
//     length (m (heel to toe)) = 0.28, 0.15..0.4
//     height (m (ankle to sole)) = 0.12, 0.06..0.3
//     width (m) = 0.11, 0.06..0.2
//   ramp-straight [520 tris, closed] deck with striped side rails, rising over its length
//     length (m) = 20, 1..200
//     width (m) = 6, 1..40
//     rise (m (deck end above its start)) = 0, -100..100
//     railHeight (m (0 = no rails)) = 0.8, 0..5
//   ramp-curve [1250 tris, closed] curved banked deck with rails
//     radius (m (centre line)) = 20, 2..500
//     angle (deg (positive turns towards +x)) = 90, -360..360
//     width (m) = 6, 1..40
//     bank (deg (outer edge raised)) = 0, -60..60
//     rise (m (end above start)) = 0, -100..100
//     railHeight (m (0 = no rails)) = 0.8, 0..5
//   kicker [160 tris, closed] take-off ramp curving up to a lip, from ground at z = 0 to `height` at z = length
//     length (m) = 4, 0.5..40
//     width (m) = 4, 0.5..40
//     height (m) = 1.5, 0.1..20
//   landing [180 tris, closed] landing slope from `height` at z = 0 (short flat top) easing down to 0 at z = length
//     length (m) = 8, 0.5..80
//     width (m) = 5, 0.5..40
//     height (m) = 2, 0.1..30
//   loop [1800 tris, closed] full loop with rails; exit at (shift, 0, ahead) heading +z (platform/math/loop_path.h)
//     radius (m) = 8, 2..50
//     width (m) = 5, 1..20
//     shift (m (sideways offset of the exit)) = 6, 0..40
//     railHeight (m) = 0.6, 0..3
//   pillar [110 tris, closed] support column with cap plate and footing
//     height (m (downwards from the origin)) = 10, 0.5..500
//     radius (m) = 0.6, 0.1..5
//   container [700 tris, closed] corrugated shipping container with doors
//     length (m (z)) = 12, 2..20
//     width (m (x)) = 2.5, 1..5
//     height (m) = 2.6, 1..5
//   fence [420 tris, closed] posts and rails with a mesh panel, along x
//     length (m (x)) = 10, 1..100
//     height (m) = 1.2, 0.3..5
//   truck [900 tris, closed] cab-over truck with box trailer
//     length (m) = 10, 5..20
//     width (m) = 2.5, 1.8..3.5
//     height (m) = 3.6, 2.5..5
//   car [560 tris, closed] saloon car with glasshouse and wheels
//     length (m) = 4.3, 3..6
//     width (m) = 1.8, 1.4..2.4
//     height (m) = 1.45, 1.1..2.2
//     style (0 saloon, 1 hatchback, 2 pick-up) = 0, 0..2
//   police-car [640 tris, closed] black and white saloon with red/blue light bar (light bar at y = height + 0.1)
//     length (m) = 4.6, 3..6
//     width (m) = 1.85, 1.4..2.4
//     height (m) = 1.5, 1.1..2.2
//   helicopter [760 tris, closed] fuselage, tail boom, tail rotor and skids; main rotor mount at (0, 2 x bodyRadius + 0.8, 0)
//     length (m (nose to tail)) = 11, 5..25
//     bodyRadius (m) = 1.2, 0.6..3
//   helicopter-rotor [160 tris, closed] hub and blades in the x-z plane
//     radius (m) = 5.5, 1..15
//     blades (count) = 4, 2..6
//   finish-arch [520 tris, closed] two posts and a checkered banner
//     width (m (between posts)) = 12, 2..60
//     height (m) = 6, 2..30
//   checkpoint-flag [120 tris, closed] pole with a flag (paint it with the tint) and a foot plate
//     height (m) = 3, 0.5..10
//     flagWidth (m) = 1.2, 0.2..4
//   ground [300 tris] far plane facing +y, gently shaded grid
//     size (m (square side)) = 2000, 10..20000
//     style (0 land, 1 water, 2 plain: the tint alone) = 0, 0..2
//   box [12 tris, closed] box centred on the origin (unit cube by default)
//     sizeX (m) = 1, 0.001..1000
//     sizeY (m) = 1, 0.001..1000
//     sizeZ (m) = 1, 0.001..1000
//   sphere [400 tris, closed] sphere centred on the origin
//     radius (m) = 0.5, 0.001..1000
//     detail (count (rings; sides are twice)) = 8, 3..10
//   cylinder [130 tris, closed] capped cylinder along y, centred
//     radius (m) = 0.5, 0.001..1000
//     height (m) = 1, 0.001..1000
//     sides (count) = 16, 3..32
//   quad [2 tris] rectangle in the x-y plane facing -z
//     width (m) = 1, 0.001..1000
//     height (m) = 1, 0.001..1000
// CATALOGUE-END
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_library.h"

namespace sky {

/// One positional parameter of a model.
struct ModelParam {
  const char* name;   ///< what it sets
  const char* unit;   ///< "m", "deg", "count" or the meaning of the integer values
  float fallback;     ///< used when the params list is shorter
  float min;          ///< values below are clamped up
  float max;          ///< values above are clamped down
};

/// A named procedural model and what it accepts.
struct ModelEntry {
  const char* name;                ///< mesh library name
  const char* summary;             ///< what it looks like, one line
  int triangleBudget;              ///< most triangles it may build with any params in range
  bool closed;                     ///< union of closed solids, usable as a collision mesh
  std::vector<ModelParam> params;  ///< positional parameters
};

/// Every model, in catalogue order.
const std::vector<ModelEntry>& modelCatalogue();
/// Entry by name, or null.
const ModelEntry* findModel(std::string_view name);
/// Empty if `params` suit model `name`, else one message naming the model and each bad value.
std::string checkModelParams(std::string_view name, const std::vector<float>& params);

/// Builds model `name` (empty mesh for an unknown name).
MeshData buildModel(std::string_view name, const std::vector<float>& params);
/// Same triangles as buildModel(): positions + indices of a closed model suit a mesh collider.
MeshData buildCourseCollision(std::string_view name, const std::vector<float>& params);
/// The same triangles as plain arrays, for a physics world's mesh source; false for names that
/// are not closed solids (they cannot collide).
bool courseCollisionTriangles(std::string_view name, const std::vector<float>& params,
                              std::vector<glm::vec3>& vertices, std::vector<int>& indices);
/// Bank (same unit as `bank`) of a curve `f` (0..1) along its `length` m: eased in from 0 over the
/// first `kCurveBankEase` m (at most a quarter of the curve) and out again over the last, so the
/// curve meets a flat deck without a step.
float curveBankAt(float bank, float length, float f);
/// Length (m) over which a curve's bank eases in, and again out.
constexpr float kCurveBankEase = 15.0f;
/// Registers every catalogue model as a mesh builder.
void registerModelMeshes(MeshLibrary& library);

}  // namespace sky
