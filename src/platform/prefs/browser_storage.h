// SPDX-License-Identifier: MIT
#pragma once
// Saved progress in a browser: the store's file lives in memory until the page copies it to
// IndexedDB, so every commit asks the page to copy, and the page flushes the live store itself
// when it is hidden or left (a hidden page runs no frames). Both do nothing on the desktop.
namespace sky {

class PrefStore;

/// Asks the page to copy the saved-progress folder to IndexedDB (after a commit).
void persistToBrowserStorage();
/// The store that the page's `sky_flush_prefs()` commits; null to forget it.
void setBrowserFlushTarget(PrefStore* store);
/// Forgets `store` if it is the flush target (from its destructor).
void clearBrowserFlushTarget(PrefStore* store);

}  // namespace sky
