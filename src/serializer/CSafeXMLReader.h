#pragma once
#include <string>
#include <vector>
#include <IXMLReader.h>
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace serializer
    {
        // The end mark that createSafeXMLFile puts after every attribute value (and after text
        // that holds '&' or ends in the mark): a noncharacter, never part of real text.
        const wchar_t SafeXMLValueEndMark = static_cast<wchar_t>(0xFDD0);

        // The engine reader over text prepared by createSafeXMLFile, with every value as it was
        // written. The engine's reader drops the last character of a value when exactly one
        // character follows the last character reference ("R&amp;D" reads "R&"); the end mark
        // gives every value one character more, so nothing real is dropped, and it is taken
        // off again here. Takes over the engine reader's reference.
        class CSafeXMLReader : public irr::io::IXMLReader
        {
        public:
            explicit CSafeXMLReader(irr::io::IXMLReader* engineReader);
            ~CSafeXMLReader() override;

            bool read() override;
            irr::io::EXML_NODE getNodeType() const override;
            unsigned int getAttributeCount() const override;
            const wchar_t* getAttributeName(int idx) const override;
            const wchar_t* getAttributeValue(int idx) const override;
            const wchar_t* getAttributeValue(const wchar_t* name) const override;
            const wchar_t* getAttributeValueSafe(const wchar_t* name) const override;
            int getAttributeValueAsInt(const wchar_t* name) const override;
            int getAttributeValueAsInt(int idx) const override;
            float getAttributeValueAsFloat(const wchar_t* name) const override;
            float getAttributeValueAsFloat(int idx) const override;
            const wchar_t* getNodeName() const override;
            const wchar_t* getNodeData() const override;
            bool isEmptyElement() const override;
            irr::io::ETEXT_FORMAT getSourceFormat() const override;
            irr::io::ETEXT_FORMAT getParserFormat() const override;

        private:
            int findAttribute(const wchar_t* name) const;

            CHeld<irr::io::IXMLReader> reader;
            std::vector<std::wstring> values;
            std::wstring nodeName;
        };
    }
}
