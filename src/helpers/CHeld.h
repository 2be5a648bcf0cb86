#pragma once
#include <cstddef>
#include <utility>

namespace vostrel
{
    // One reference to an engine object that counts its references (irr::IReferenceCounted):
    // a copy grabs, the holder's end drops, a move hands the reference on unchanged. Made with
    // adopt() for what a create call returned (the caller's reference is taken over, no grab)
    // or with share() for a borrowed object (grabbed). Null is allowed everywhere.
    //
    //     CHeld<irr::io::IReadFile> file = adopt(fileSystem->createAndOpenFile(name));
    //     CHeld<irr::gui::IGUIFont> font = share(environment->getSkin()->getFont());
    //
    // A holder drops at the point its scope or its owner ends, like the drop() it replaces; the
    // members of a class end in reverse order of declaration.
    template <typename T>
    class CHeld
    {
    public:
        CHeld() = default;
        CHeld(std::nullptr_t) {}
        ~CHeld() { reset(); }

        CHeld(const CHeld& other) : object(other.object) { grabObject(); }
        CHeld(CHeld&& other) noexcept : object(other.release()) {}
        // From a holder of a derived type.
        template <typename U>
        CHeld(const CHeld<U>& other) : object(other.get())
        {
            grabObject();
        }
        template <typename U>
        CHeld(CHeld<U>&& other) noexcept : object(other.release())
        {}

        CHeld& operator=(const CHeld& other)
        {
            hold(other.object);
            return *this;
        }
        CHeld& operator=(CHeld&& other) noexcept
        {
            if (&other != this)
                exchange(other.release());
            return *this;
        }
        CHeld& operator=(std::nullptr_t)
        {
            reset();
            return *this;
        }

        // Takes over the caller's reference (the result of a create call); no grab.
        static CHeld adopt(T* created)
        {
            CHeld held;
            held.object = created;
            return held;
        }
        // Grabs a borrowed object.
        static CHeld share(T* borrowed)
        {
            CHeld held;
            held.hold(borrowed);
            return held;
        }

        // Borrowed: the holder keeps its reference.
        T* get() const { return object; }
        T* operator->() const { return object; }
        T& operator*() const { return *object; }
        explicit operator bool() const { return object != nullptr; }
        friend bool operator==(const CHeld& held, std::nullptr_t) { return held.object == nullptr; }
        friend bool operator!=(const CHeld& held, std::nullptr_t) { return held.object != nullptr; }

        // Drops the object now; the holder is null already while it goes.
        void reset() { exchange(nullptr); }
        // Holds a borrowed object (grabs it, then drops the one held before, so holding the
        // same object again keeps it alive).
        void hold(T* borrowed)
        {
            if (borrowed != nullptr)
                borrowed->grab();
            exchange(borrowed);
        }
        // Hands the reference over: the caller owns the result and the holder is null.
        T* release() { return std::exchange(object, nullptr); }

    private:
        void grabObject()
        {
            if (object != nullptr)
                object->grab();
        }
        // Puts the new pointer in place first, then drops the old object: code that runs while
        // it goes sees the holder's new state.
        void exchange(T* replacement)
        {
            T* old = std::exchange(object, replacement);
            if (old != nullptr)
                old->drop();
        }

        T* object = nullptr;
    };

    // Takes over a create call's result: the caller's reference becomes the holder's.
    template <typename T>
    CHeld<T> adopt(T* created)
    {
        return CHeld<T>::adopt(created);
    }

    // Grabs a borrowed object for as long as the holder lives.
    template <typename T>
    CHeld<T> share(T* borrowed)
    {
        return CHeld<T>::share(borrowed);
    }
}
