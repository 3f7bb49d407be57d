/*
 * Registers the names under which templates carry these component types, which must happen before
 * RateView loads its star items.
 */
#include "ui/pages/PageComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "ui/pages/EscapeKey.h"
#include "ui/pages/StarItem.h"
#include "ui/widgets/ImgToggle.h"

void RegisterPageComponents() {
    engine::ComponentRegistry::Register<StarItem>("StarItem");
    engine::ComponentRegistry::Register<ImgToggle>("ImgToggle");
    engine::ComponentRegistry::Register<EscapeKey>("EscapeKey");
}
