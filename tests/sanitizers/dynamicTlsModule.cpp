// A loadable module with a thread-local block of its own (three pointers, 24 bytes). A thread's
// first call makes the C library allocate the thread's block, through __tls_get_addr.
namespace
{
    thread_local void* slots[3];
}

extern "C" void* touchThreadLocalBlock()
{
    slots[0] = &slots[1];
    return &slots[0];
}
