#pragma once

namespace irr
{
    namespace gui
    {
        class IGUIElement;
        class IGUIEnvironment;
    }
    namespace io
    {
        class IAttributes;
        class IReadFile;
    }
}

namespace vostrel
{
    namespace gui
    {
        // The most items a count attribute of a GUI file ("ItemCount" of a combo box, "...Count"
        // of any element) makes an element add, and the longest text of a GUI file (a caption, an
        // item), in characters.
        constexpr int MaxGuiFileItems = 4000;
        constexpr int MaxGuiFileTextLength = 4000;
        // Elements nest at most this deep; deeper ones are not created.
        constexpr int MaxGuiFileDepth = 64;

        // Loads a GUI file below parent (the GUI root for null) the way the engine's loader
        // does: the same elements, created by the environment's factories, with the same
        // attributes. The file is read with the safe XML reader (a damaged file loads up to the
        // damage; damaged, when given, tells whether it was), and every element's attributes are
        // held (holdGuiFileAttributes) before the element sees them, so that no value beyond
        // what the program can draw or hold reaches the engine's widgets. False for a null
        // environment or file, or a file that is no XML. The file is not dropped.
        bool loadGuiFile(irr::gui::IGUIEnvironment* env, irr::io::IReadFile* file,
                         irr::gui::IGUIElement* parent = nullptr, bool* damaged = nullptr);

        // Holds the attributes of one element of a GUI file, each held value logged as a warning
        // that names the element (its type and name) and the attribute: the corners of
        // rectangles and positions to [-MaxGuiSize, MaxGuiSize], sizes (also a position named
        // "...Size") to [0, MaxGuiSize]; a count
        // ("...Count") to [0, MaxGuiFileItems] and to the number of attributes there are; any
        // other integer but the id to [-MaxGuiSize, MaxGuiSize]; a text to
        // MaxGuiFileTextLength characters. Returns the number of held values.
        int holdGuiFileAttributes(irr::io::IAttributes* attributes, const char* typeName);
    }
}
