#pragma once

namespace vostrel
{
    // Makes held hold object instead of what it held: grabs object, then drops the old one (in
    // this order, so setting the object already held does not destroy it). Either may be null.
    // T is reference counted (grab and drop).
    template <typename T>
    void replaceHeld(T*& held, T* object)
    {
        if (object != nullptr)
            object->grab();
        if (held != nullptr)
            held->drop();
        held = object;
    }
}
