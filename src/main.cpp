// Skyramp: the game binary. Wires the game's behaviour folders into the engine shell.
#include "menu/register_menu.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
  sky::GameHooks hooks;
  hooks.registerTypes = [](sky::TypeRegistry& types) { menu::registerMenuTypes(types); };
  return sky::runApp(argc, argv, hooks);
}
