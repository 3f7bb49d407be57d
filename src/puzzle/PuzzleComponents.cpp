/*
 * Ties the component names used in templates to the C++ types that implement them, so that objects
 * can be built from a name alone. The strings have to match the names in the templates exactly;
 * renaming a class here does not rename it there.
 */
#include "puzzle/PuzzleComponents.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "puzzle/Animation_Rotate.h"
#include "puzzle/ColorChunk.h"
#include "puzzle/ParticlePath.h"
#include "puzzle/Rotate.h"
#include "puzzle/RotateSelf.h"
#include "puzzle/TubeController.h"
#include "puzzle/TubeHover.h"
#include "widgets/VekGraphicRaycaster.h"
#include "widgets/VertexImage.h"

void RegisterPuzzleComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TubeController>("TubeController");
    ComponentRegistry::Register<TubeHover>("TubeHover");
    ComponentRegistry::Register<ColorChunk>("ColorChunk");
    ComponentRegistry::Register<VertexImage>("VertexImage");
    ComponentRegistry::Register<VekGraphicRaycaster>("VekGraphicRaycaster");
    ComponentRegistry::Register<ParticlePath>("ParticlePath");
    ComponentRegistry::Register<Rotate>("Rotate");
    ComponentRegistry::Register<RotateSelf>("RotateSelf");
    ComponentRegistry::Register<Animation_Rotate>("Animation_Rotate");
    // The particle system is an engine type that may have been registered already, and an existing
    // entry is left in place.
    if (!ComponentRegistry::Has("ParticleSystem")) {
        ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
    }
}
