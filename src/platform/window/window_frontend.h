// SPDX-License-Identifier: MIT
#pragma once
// The game's window frontend: SDL window and input, the GL renderer, screenshots,
// fullscreen toggling, focus handling, the benchmark ride and the render-scale choice.
#include <memory>
#include <string>

namespace sky {

class Engine;
class Frontend;
struct AppOptions;

/// Opens the window and renderer (GameHooks::makeFrontend). Null with `error` when there is
/// no display (the message says how to run it without one) or the options are bad.
std::unique_ptr<Frontend> makeWindowFrontend(Engine& engine, const AppOptions& options, std::string& error);

}  // namespace sky
