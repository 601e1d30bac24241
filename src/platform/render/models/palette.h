// SPDX-License-Identifier: MIT
#pragma once
// Fixed vertex colours shared by the models. Paint is near white so a MeshRenderer tint shows true.
#include <glm/glm.hpp>

namespace sky::kit::palette {

inline const glm::vec4 paint{0.95f, 0.95f, 0.95f, 1};       ///< tinted bodywork
inline const glm::vec4 paintShade{0.78f, 0.78f, 0.8f, 1};   ///< tinted, in shadow (undersides, stripes)
inline const glm::vec4 rubber{0.09f, 0.09f, 0.1f, 1};       ///< tyres, grips
inline const glm::vec4 black{0.16f, 0.16f, 0.18f, 1};       ///< plastics, seat
inline const glm::vec4 chrome{0.78f, 0.79f, 0.82f, 1};      ///< pipes, rims, forks
inline const glm::vec4 steel{0.45f, 0.46f, 0.5f, 1};        ///< engine, hubs
inline const glm::vec4 glass{0.18f, 0.24f, 0.3f, 1};        ///< windows, visors
inline const glm::vec4 lamp{1.0f, 0.97f, 0.85f, 1};         ///< head lamp lens
inline const glm::vec4 redLamp{0.95f, 0.08f, 0.06f, 1};     ///< tail and police lamps
inline const glm::vec4 blueLamp{0.1f, 0.3f, 1.0f, 1};       ///< police lamps
inline const glm::vec4 skin{0.86f, 0.66f, 0.52f, 1};        ///< faces
inline const glm::vec4 concrete{0.72f, 0.71f, 0.68f, 1};    ///< decks, pillars
inline const glm::vec4 railRed{0.85f, 0.12f, 0.1f, 1};      ///< rail stripes
inline const glm::vec4 white{1, 1, 1, 1};                   ///< rail stripes, markings

}  // namespace sky::kit::palette
