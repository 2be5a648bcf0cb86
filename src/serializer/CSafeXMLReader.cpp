/*
 * Wraps an engine XML reader so that values come back without the end mark. read copies the node
 * name and every attribute value of each node into strings of its own, removing one trailing mark,
 * and the getters answer from those copies. Attribute names, the node type and the formats are
 * still asked of the engine reader, with indexes bounded by how many values were copied. Every
 * getter refers to the node of the last read.
 */
#include "serializer/CSafeXMLReader.h"
#include <fast_atof.h>
#include <irrString.h>

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            // Removes at most one mark, and only at the end, so "R&D" followed by the mark becomes
            // "R&D"; a null pointer becomes empty.
            std::wstring withoutEndMark(const wchar_t* text)
            {
                std::wstring value = text != nullptr ? text : L"";
                if (!value.empty() && value.back() == SafeXMLValueEndMark)
                    value.pop_back();
                return value;
            }
        }

        CSafeXMLReader::CSafeXMLReader(irr::io::IXMLReader* engineReader) : reader(adopt(engineReader)) {}

        CSafeXMLReader::~CSafeXMLReader() = default;

        bool CSafeXMLReader::read()
        {
            // Clearing first means a failed read leaves an empty name and no attributes, not those
            // of the previous node.
            values.clear();
            nodeName.clear();
            if (reader == nullptr || !reader->read())
                return false;
            const bool text = reader->getNodeType() == irr::io::EXN_TEXT;
            // Only text nodes have the mark removed from their name; element names are kept as the
            // engine gives them.
            nodeName = text ? withoutEndMark(reader->getNodeName()) : std::wstring(reader->getNodeName());
            // Values are copied by index, so getAttributeValue(i) lines up with the engine's
            // getAttributeName(i).
            for (unsigned int i = 0; i < reader->getAttributeCount(); ++i)
                values.push_back(withoutEndMark(reader->getAttributeValue(static_cast<int>(i))));
            return true;
        }

        irr::io::EXML_NODE CSafeXMLReader::getNodeType() const { return reader->getNodeType(); }
        // The count comes from the copies, so it is 0 after a failed read.
        unsigned int CSafeXMLReader::getAttributeCount() const { return static_cast<unsigned int>(values.size()); }
        const wchar_t* CSafeXMLReader::getAttributeName(int idx) const
        {
            return idx >= 0 && static_cast<size_t>(idx) < values.size() ? reader->getAttributeName(idx) : nullptr;
        }

        const wchar_t* CSafeXMLReader::getAttributeValue(int idx) const
        {
            return idx >= 0 && static_cast<size_t>(idx) < values.size() ? values[static_cast<size_t>(idx)].c_str()
                                                                        : nullptr;
        }

        int CSafeXMLReader::findAttribute(const wchar_t* name) const
        {
            if (name == nullptr)
                return -1;
            for (size_t i = 0; i < values.size(); ++i)
            {
                // Names are compared exactly as the engine gives them and the first match wins; a
                // miss gives -1, which the index getters turn into null or 0.
                const wchar_t* own = reader->getAttributeName(static_cast<int>(i));
                if (own != nullptr && std::wstring(own) == name)
                    return static_cast<int>(i);
            }
            return -1;
        }

        const wchar_t* CSafeXMLReader::getAttributeValue(const wchar_t* name) const
        {
            return getAttributeValue(findAttribute(name));
        }

        const wchar_t* CSafeXMLReader::getAttributeValueSafe(const wchar_t* name) const
        {
            const wchar_t* value = getAttributeValue(name);
            return value != nullptr ? value : L"";
        }

        int CSafeXMLReader::getAttributeValueAsInt(int idx) const
        {
            const wchar_t* value = getAttributeValue(idx);
            if (value == nullptr)
                return 0;
            // The value is narrowed to an engine string before strtol10; a missing attribute reads
            // as 0.
            const irr::core::stringc narrow(value);
            return irr::core::strtol10(narrow.c_str());
        }

        int CSafeXMLReader::getAttributeValueAsInt(const wchar_t* name) const
        {
            return getAttributeValueAsInt(findAttribute(name));
        }

        float CSafeXMLReader::getAttributeValueAsFloat(int idx) const
        {
            const wchar_t* value = getAttributeValue(idx);
            if (value == nullptr)
                return 0.0f;
            const irr::core::stringc narrow(value);
            return irr::core::fast_atof(narrow.c_str());
        }

        float CSafeXMLReader::getAttributeValueAsFloat(const wchar_t* name) const
        {
            return getAttributeValueAsFloat(findAttribute(name));
        }

        const wchar_t* CSafeXMLReader::getNodeName() const { return nodeName.c_str(); }
        // Node data is the same text as the node name, with the mark already removed for text
        // nodes.
        const wchar_t* CSafeXMLReader::getNodeData() const { return nodeName.c_str(); }
        bool CSafeXMLReader::isEmptyElement() const { return reader->isEmptyElement(); }
        irr::io::ETEXT_FORMAT CSafeXMLReader::getSourceFormat() const { return reader->getSourceFormat(); }
        irr::io::ETEXT_FORMAT CSafeXMLReader::getParserFormat() const { return reader->getParserFormat(); }
    }
}
