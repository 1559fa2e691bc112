// The translation unit that the test programs' precompiled header
// (TestPrecompiled.h) is built beside; it holds no code.
