// The options every program of the sanitizer build starts with; the build links this file into
// each of its executables, and the ASAN_OPTIONS of a run come on top of them.
//
// intercept_tls_get_addr=0: AddressSanitizer does not note the thread-local blocks that
// __tls_get_addr hands out. It notes them so that the leak check can scan them, and it takes a
// block's size and start from a header that the C library of years ago put in front of a block
// starting 16 bytes into a page. The installed C library takes the block from malloc, so in front
// of such a block lie the allocator's own 16 bytes: the chunk's state and length become the "size",
// the id of the allocating stack (a small number on the main thread, such as 0x1cd0) the "start",
// and at exit the leak check's tracer reads at that address and dies ("Tracer caught signal 11").
// Where a block starts is chance: the 24-byte block of the OpenGL driver's LLVM on the main thread
// is the one that got there, about once in a few hundred starts. Nothing else changes: for a block
// anywhere else the guess fails as well, the noted size is 0 and the check never scans it.
// Leak checking stays on (tests/sanitizers/dynamicTlsAtExit.cpp places a block at that offset).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
