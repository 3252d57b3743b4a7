// The library-wide start-up and shut-down: the process's one module and the message thread (the
// framework's main thread) that runs while the module exists. Host-format entries that create a
// plug-in instance, its editor or an effect description call YLibraryInitialize first and
// YLibraryFinalize when they are done: the calls pair up, and the last YLibraryFinalize deletes
// the module. The module left at process exit, or when the library is unloaded, is deleted by
// an exit handler before static objects go; at unload it also frees the message loop, the
// global event processor and the thread registry.
#pragma once

class YModule;

// Makes the product's module class; set by the product before the first YLibraryInitialize.
// Without a factory the module is a plain YModule.
using YModuleFactory = YModule* (*)();
void YSetModuleFactory(YModuleFactory factory);

// Counts a user of the library. The first user starts the message thread, creates the module
// (YCreateModuleInstance), loads the global resources into it and initialises it. Never throws;
// a module that cannot be created leaves YGetModule null (a later call tries again). Does nothing
// once the exit handler ran.
void YLibraryInitialize();
// Ends one user. When none is left, asks the library's worker threads (YThread) to end and waits
// for them, deletes the module and stops the message thread (a call on the message thread itself
// leaves the thread to the exit handler). Never throws.
void YLibraryFinalize();

// The module, or null while none exists. Any thread may ask; the module is created and deleted
// only under the library lock.
YModule* YGetModule();

// A new module from the factory; null when its construction fails (the failure is dropped).
YModule* YCreateModuleInstance();
