// SPDX-License-Identifier: MIT
#include "platform/prefs/browser_storage.h"

#include "platform/prefs/pref_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sky {

namespace {
PrefStore* flushTarget = nullptr;
}  // namespace

void persistToBrowserStorage() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.skyPersist) Module.skyPersist();
  });
#endif
}

void setBrowserFlushTarget(PrefStore* store) { flushTarget = store; }

void clearBrowserFlushTarget(PrefStore* store) {
  if (flushTarget == store) flushTarget = nullptr;
}

}  // namespace sky

#ifdef __EMSCRIPTEN__
// Called by the page on pagehide and when it is hidden: commits what is pending, which then
// persists through persistToBrowserStorage.
extern "C" EMSCRIPTEN_KEEPALIVE void sky_flush_prefs() {
  if (sky::flushTarget) sky::flushTarget->flush();
}
#endif
