// SPDX-License-Identifier: MIT
#pragma once
// Entry points of the procedural builders (models/, textures/, icons/ subfolders).
// Each subfolder defines its function in one of its .cpp files; while a subfolder
// has no sources yet, a built-in fallback registers nothing.
namespace sky {

class MeshLibrary;
class TextureLibrary;
class IconLibrary;

/// Adds every procedural mesh builder (bikes, rider, course pieces) by name.
void registerModelMeshes(MeshLibrary& meshes);
/// Adds every procedural texture builder by name (material names use them).
void registerProceduralTextures(TextureLibrary& textures);
/// Adds every vector icon by sprite name ("icon-sound-on", ...).
void registerVectorIcons(IconLibrary& icons);

}  // namespace sky
