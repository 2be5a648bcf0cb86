/*
 * Reads a GUI file node by node the way the engine's loader walks it. In readGuiElement, each
 * irr_gui or element node recurses, and each element is made by name through the environment's
 * factories. Each attributes block is read into a fresh attribute set, passed through
 * holdAttributes, and only then deserialized into the element. SGuiFileLoad carries the
 * environment, file system and reader through the recursion, and counts held values and skipped
 * too-deep elements across the whole file. loadGuiFile logs those totals at the end, while
 * holdAttributes logs single values up to MaxHeldValueLines lines per file.
 */
#include "gui/factory/loadGuiFile.h"
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IReadFile.h>
#include <IXMLReader.h>
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/saturatingSize.h"
#include "serializer/createSafeXMLReader.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Held values logged one by one; the rest in the count at the end of the file.
            const int MaxHeldValueLines = 20;

            // Shared state for one load; held and tooDeep start at zero in loadGuiFile and only
            // ever grow.
            struct SGuiFileLoad
            {
                irr::gui::IGUIEnvironment* env;
                irr::io::IFileSystem* fileSystem;
                irr::io::IXMLReader* reader;
                int held;
                int tooDeep;
            };

            // Declared ahead because readGuiElement calls it before its definition further down.
            int holdAttributes(irr::io::IAttributes* attributes, const char* typeName, int logged);

            // A suffix test on whole strings: "ItemCount" ends with "Count", but "Count" does not
            // end with "ItemCount" because n < m.
            bool endsWith(const char* text, const char* end)
            {
                const std::size_t n = std::strlen(text), m = std::strlen(end);
                return n >= m && std::strcmp(text + n - m, end) == 0;
            }

            void logHeld(const char* typeName, irr::io::IAttributes* attributes, const char* attribute,
                         const std::wstring& was, const std::wstring& kept)
            {
                std::wstring element = toWideString(typeName != nullptr ? typeName : "");
                // The element's Name, when it has one, is added cut to 64 characters so that a
                // long name cannot swell the log line.
                if (attributes->existsAttribute("Name"))
                {
                    const irr::core::stringw name = attributes->getAttributeAsStringW("Name");
                    element += L" \"" + std::wstring(name.c_str(), std::min<std::size_t>(name.size(), 64)) + L"\"";
                }
                const std::wstring text = L"GUI file: the attribute \"" + toWideString(attribute) +
                                          L"\" of the element " + element + L" is " + was + L"; held to " + kept;
                logMessage(text.c_str(), irr::ELL_WARNING);
            }

            std::wstring rectText(const irr::core::rect<irr::s32>& r)
            {
                return std::to_wstring(r.UpperLeftCorner.X) + L", " + std::to_wstring(r.UpperLeftCorner.Y) + L", " +
                       std::to_wstring(r.LowerRightCorner.X) + L", " + std::to_wstring(r.LowerRightCorner.Y);
            }

            // Skips the rest of the element the reader stands in (its children too).
            void skipElement(irr::io::IXMLReader* reader)
            {
                // The reader stands on the opening tag, so one level is open; each nested
                // non-empty element adds one and each end tag takes one away. For
                // <a><b/><c></c></a>, the empty <b/> is not counted, <c> brings the depth to 2,
                // </c> back to 1 and </a> to 0. The loop also stops at the end of input.
                int depth = 1;
                while (depth > 0 && reader->read())
                {
                    if (reader->getNodeType() == irr::io::EXN_ELEMENT && !reader->isEmptyElement())
                        ++depth;
                    else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END)
                        --depth;
                }
            }

            // The engine loader's reading of one element, with the attributes held.
            void readGuiElement(SGuiFileLoad& load, irr::gui::IGUIElement* node, int depth)
            {
                irr::io::IXMLReader* reader = load.reader;
                const irr::io::EXML_NODE nodeType = reader->getNodeType();
                // End and unknown nodes carry nothing to read; returning leaves them to the
                // caller's loop.
                if (nodeType == irr::io::EXN_NONE || nodeType == irr::io::EXN_UNKNOWN ||
                    nodeType == irr::io::EXN_ELEMENT_END)
                    return;
                irr::gui::IGUIElement* root = load.env->getRootGUIElement();
                irr::gui::IGUIElement* deferred = nullptr;
                std::string typeName;
                if (std::wcscmp(L"irr_gui", reader->getNodeName()) == 0)
                {
                    // The environment's own attributes go to the root; what follows goes below
                    // the given parent.
                    if (node != nullptr && node != root)
                        deferred = node;
                    // With a given parent other than the root, deferred keeps that parent for the
                    // children, while node switches to the root for the irr_gui attributes.
                    node = root;
                }
                else if (std::wcscmp(L"element", reader->getNodeName()) == 0)
                {
                    typeName = toNarrowString(reader->getAttributeValueSafe(L"type"));
                    // When creation fails, node is null: the element's attributes are still read
                    // and held, but nothing is deserialized.
                    node = load.env->addGUIElement(typeName.c_str(), node);
                    if (node == nullptr)
                    {
                        const std::wstring text = L"GUI file: no GUI element of the type \"" +
                                                  toWideString(typeName.substr(0, 64)) + L"\" can be made";
                        logMessage(text.c_str(), irr::ELL_WARNING);
                    }
                }
                // An empty element has no end tag; reading on would take its siblings and its
                // parent's end as its own.
                if (nodeType == irr::io::EXN_ELEMENT && reader->isEmptyElement())
                    return;
                while (reader->read())
                {
                    if (reader->getNodeType() == irr::io::EXN_ELEMENT_END)
                    {
                        // Only the end of an element or irr_gui closes this level; other end tags,
                        // such as that of an unknown element, are passed over.
                        if (std::wcscmp(L"element", reader->getNodeName()) == 0 ||
                            std::wcscmp(L"irr_gui", reader->getNodeName()) == 0)
                            break;
                        continue;
                    }
                    if (reader->getNodeType() != irr::io::EXN_ELEMENT)
                        continue;
                    if (std::wcscmp(L"attributes", reader->getNodeName()) == 0)
                    {
                        // A new attribute set for each block, dropped at the end of this branch;
                        // if none can be made, the block is not read into one.
                        const CHeld<irr::io::IAttributes> attributes =
                            adopt(load.fileSystem->createEmptyAttributes(load.env->getVideoDriver()));
                        if (attributes == nullptr)
                            continue;
                        attributes->read(reader, true);
                        // Held before deserializing so the element never sees an out-of-range
                        // value. load.held is passed so that logging stops at MaxHeldValueLines
                        // across the whole file. The type name is the element's own, or the
                        // requested one when creation failed.
                        load.held += holdAttributes(
                            attributes.get(), node != nullptr ? node->getTypeName() : typeName.c_str(), load.held);
                        if (node != nullptr)
                            node->deserializeAttributes(attributes.get());
                    }
                    else if (std::wcscmp(L"element", reader->getNodeName()) == 0 ||
                             std::wcscmp(L"irr_gui", reader->getNodeName()) == 0)
                    {
                        // readGuiElement runs at depths 0 to MaxGuiFileDepth; a child met at this
                        // depth is counted and skipped with its whole subtree instead of
                        // recursing, which keeps the stack bounded.
                        if (depth >= MaxGuiFileDepth)
                        {
                            ++load.tooDeep;
                            if (!reader->isEmptyElement())
                                skipElement(reader);
                            continue;
                        }
                        // Children of the irr_gui node go below the caller's parent rather than
                        // the root.
                        readGuiElement(load, deferred != nullptr ? deferred : node, depth + 1);
                    }
                    else
                    {
                        const std::wstring text =
                            L"GUI file: unknown element \"" + std::wstring(reader->getNodeName()).substr(0, 64) + L"\"";
                        logMessage(text.c_str(), irr::ELL_WARNING);
                    }
                }
            }
        }

        // Starts from zero logged values, so each direct call may log up to MaxHeldValueLines
        // lines of its own.
        int holdGuiFileAttributes(irr::io::IAttributes* attributes, const char* typeName)
        {
            return holdAttributes(attributes, typeName, 0);
        }

        namespace
        {
            // logged: the values held before in the same file (logged up to MaxHeldValueLines).
            int holdAttributes(irr::io::IAttributes* attributes, const char* typeName, int logged)
            {
                if (attributes == nullptr)
                    return 0;
                int held = 0;
                const irr::s32 count = static_cast<irr::s32>(attributes->getAttributeCount());
                for (irr::s32 i = 0; i < count; ++i)
                {
                    const char* name = attributes->getAttributeName(i);
                    if (name == nullptr)
                        continue;
                    // Decided before the value is checked: with logged at 18, the first two held
                    // values are logged and any later ones are only counted.
                    const bool logIt = logged + held < MaxHeldValueLines;
                    switch (attributes->getAttributeType(i))
                    {
                    case irr::io::EAT_INT:
                    {
                        if (std::strcmp(name, "Id") == 0)
                            break;
                        const irr::s32 value = attributes->getAttributeAsInt(i);
                        // saturatingSize gives the general integer hold; for a count name it is
                        // replaced just below.
                        irr::s32 kept = saturatingSize(value);
                        // ItemCount 10000 in a set of 12 attributes is held to 12, and -3 is held
                        // to 0; the count attribute itself is one of the 12.
                        if (endsWith(name, "Count"))
                            // No more items than the attributes can name, and no negative count
                            // (the engine takes it as unsigned).
                            kept = std::min(std::max(value, 0), std::min(MaxGuiFileItems, count));
                        if (kept == value)
                            break;
                        // Written back by index into the same set, so the element later
                        // deserializes the held value.
                        attributes->setAttribute(i, kept);
                        if (logIt)
                            logHeld(typeName, attributes, name, std::to_wstring(value), std::to_wstring(kept));
                        ++held;
                        break;
                    }
                    case irr::io::EAT_RECT:
                    {
                        const irr::core::rect<irr::s32> value = attributes->getAttributeAsRect(i);
                        // saturatingRect holds each corner to the header's range; a rectangle
                        // already inside compares equal and is left alone.
                        const irr::core::rect<irr::s32> kept = saturatingRect(value);
                        if (kept == value)
                            break;
                        attributes->setAttribute(i, kept);
                        if (logIt)
                            logHeld(typeName, attributes, name, rectText(value), rectText(kept));
                        ++held;
                        break;
                    }
                    case irr::io::EAT_POSITION2D:
                    {
                        const irr::core::position2di value = attributes->getAttributeAsPosition2d(i);
                        irr::core::position2di kept(saturatingSize(value.X), saturatingSize(value.Y));
                        // "MinSize" and "MaxSize" are sizes kept as positions: a negative one would
                        // become a huge unsigned size.
                        if (endsWith(name, "Size"))
                            kept.set(std::max(kept.X, 0), std::max(kept.Y, 0));
                        // Sizes kept as positions are floored to 0 after the general hold: MinSize
                        // -5, 10 gets 0 for X, while Y is under the general hold only.
                        if (kept == value)
                            break;
                        attributes->setAttribute(i, kept);
                        if (logIt)
                            logHeld(typeName, attributes, name,
                                    std::to_wstring(value.X) + L", " + std::to_wstring(value.Y),
                                    std::to_wstring(kept.X) + L", " + std::to_wstring(kept.Y));
                        ++held;
                        break;
                    }
                    case irr::io::EAT_DIMENSION2D:
                    {
                        // A negative size comes out of the engine as a huge one, and is held so.
                        const irr::core::dimension2du value = attributes->getAttributeAsDimension2d(i);
                        // Unsigned, so only the upper bound MaxGuiSize applies.
                        const irr::core::dimension2du kept(std::min<irr::u32>(value.Width, MaxGuiSize),
                                                           std::min<irr::u32>(value.Height, MaxGuiSize));
                        if (kept == value)
                            break;
                        attributes->setAttribute(i, kept);
                        if (logIt)
                            logHeld(typeName, attributes, name,
                                    std::to_wstring(value.Width) + L", " + std::to_wstring(value.Height),
                                    std::to_wstring(kept.Width) + L", " + std::to_wstring(kept.Height));
                        ++held;
                        break;
                    }
                    case irr::io::EAT_STRING:
                    {
                        const irr::core::stringw value = attributes->getAttributeAsStringW(i);
                        // The length counts characters of the wide string; a text of exactly
                        // MaxGuiFileTextLength characters is kept whole.
                        if (value.size() <= static_cast<irr::u32>(MaxGuiFileTextLength))
                            break;
                        // Keeps the first MaxGuiFileTextLength characters; the log gives the old
                        // length, not the text.
                        attributes->setAttribute(i, std::wstring(value.c_str(), MaxGuiFileTextLength).c_str());
                        if (logIt)
                            logHeld(typeName, attributes, name, std::to_wstring(value.size()) + L" characters long",
                                    L"the first " + std::to_wstring(MaxGuiFileTextLength));
                        ++held;
                        break;
                    }
                    default: break;
                    }
                }
                return held;
            }
        }

        bool loadGuiFile(irr::gui::IGUIEnvironment* env, irr::io::IReadFile* file, irr::gui::IGUIElement* parent,
                         bool* damaged)
        {
            // Cleared first so that damaged has a defined value on every return, the early false
            // ones included.
            if (damaged != nullptr)
                *damaged = false;
            if (env == nullptr || file == nullptr || env->getFileSystem() == nullptr)
                return false;
            const CHeld<irr::io::IXMLReader> reader =
                adopt(serializer::createSafeXMLReader(env->getFileSystem(), file, damaged));
            if (reader == nullptr)
                return false;
            SGuiFileLoad load{env, env->getFileSystem(), reader.get(), 0, 0};
            // Each top-level node starts at depth 0 with the caller's parent; the loop ends when
            // the reader has no more input, which for a damaged file is at the damage.
            while (reader->read())
                readGuiElement(load, parent, 0);
            // The total is logged only when more values were held than got a log line of their
            // own.
            if (load.held > MaxHeldValueLines)
            {
                const std::wstring text = L"GUI file \"" + toWideString(file->getFileName().c_str()) + L"\": " +
                                          std::to_wstring(load.held) + L" values held in all";
                logMessage(text.c_str(), irr::ELL_WARNING);
            }
            // Each skipped subtree counts once, at its top element.
            if (load.tooDeep > 0)
            {
                const std::wstring text = L"GUI file \"" + toWideString(file->getFileName().c_str()) + L"\": " +
                                          std::to_wstring(load.tooDeep) + L" elements nested deeper than " +
                                          std::to_wstring(MaxGuiFileDepth) + L" are not made";
                logMessage(text.c_str(), irr::ELL_WARNING);
            }
            // True even when values were held, elements were skipped or the file was damaged.
            return true;
        }
    }
}
