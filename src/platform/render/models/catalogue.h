#pragma once
// The procedural models by name, with the parameters a MeshRenderer's `params` list feeds them.
//
// Conventions for every model: metres, degrees; x right, y up, z forward; indexed triangles wound
// counter-clockwise seen from outside; normals unit length; colours are vertex colours that a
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
//   bike-wheel      axle centre, axle along x
//   bike-fork       top of the steering axis; the legs run down -y to the axle at (0, -length, 0)
//                   (tilt the steering object by the rake so steering turns about its local y)
//   bike-handlebar  top of the steering axis, bar across x
//   bike-frame      swingarm pivot; steering head top at (0, headRise, headForward)
//   bike-swingarm   pivot, rear axle at (0, 0, -length)
//   bike-tank       centre of its underside; bike-seat front of its underside, running back -z
//   bike-exhaust    exhaust port; the pipe runs back (-z) and ends `rise` higher, on the +x side
//   bike-light      lens centre; kind 0/2 shine +z, kind 1 (tail light) faces -z
//   bike-fairing    top of the steering axis
//   rider-*         the joint the part hangs from; limbs run down -y by their length, torso and
//                   head/helmet run up +y from waist / neck, the boot's toe points +z
//   ramp-straight, ramp-curve, loop, kicker, landing   deck start, centre, deck top at y = 0,
//                   running +z (the deck is 0.4 m thick below its top)
//   pillar          top centre, hanging down -y;   container, fence, truck, car, police-car,
//   finish-arch, checkpoint-flag, helicopter        bottom centre, front +z
//   helicopter-rotor  hub, blades in the x-z plane (spin it about y); mount it at (0, 3.1 × bodyRadius / 1.3, 0.6)... see rotorMount()
//   box, sphere, cylinder   centred
// Catalogue (generated from the table in catalogue.cpp; `name [budget] (closed?) params`):
// CATALOGUE-BEGIN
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
/// Registers every catalogue model as a mesh builder.
void registerModelMeshes(MeshLibrary& library);

}  // namespace sky
