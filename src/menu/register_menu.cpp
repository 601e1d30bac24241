#include "menu/register_menu.h"

#include "menu/Strt.h"
#include "menu/soundd.h"

namespace menu {

void registerMenuTypes(sky::TypeRegistry& types) {
  types.add<Strt>("Strt");
  types.add<soundd>("soundd");
}

}  // namespace menu
