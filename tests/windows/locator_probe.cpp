// A DLL that does nothing: the definition file locator tests copy it into a folder of their own
// and load it, so that "the folder of the loaded module" is a folder the test controls.
extern "C" __declspec(dllexport) int LocatorProbe() { return 1; }
