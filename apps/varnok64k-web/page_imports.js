// SPDX-License-Identifier: GPL-3.0-or-later
// The module's imports from page.js (module "page"), named to the linker so that it knows them;
// the page's runtime is page.js, so these bodies are never used.
mergeInto(LibraryManager.library, { now: function () {}, sleep_until: function () {}, leave: function () {}, wake: function () {}, kept: function () {} });
