/*
 * Turns the XML form of a record back into values. reset finds the next message element, and
 * moveToNextValue walks the reader forward to the next element named after a value type, keeping
 * that name in current. Each read method checks through expect that current names the wanted type,
 * takes the value from that element's attributes, and only then advances, so attributes are never
 * read from the following element. A type mismatch clears valid without moving the reader, so a
 * later read of the matching type can still take that value. stringFromAttribute tells old
 * byte-per-character strings apart from text.
 */
#include "serializer/CDeSerializerXML.h"
#include "helpers/StringHelpers.h"
#include "serializer/formatXmlNumber.h"
#include "serializer/getValueTypeName.h"
#include "serializer/CSerializerXML.h"

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            // Compares against the name of every type from EVT_STRING through EVT_QUATERNION, so
            // the enum values in that range are treated as one unbroken run; a null name matches
            // none.
            bool isValueTypeName(const wchar_t* name)
            {
                if (!name)
                    return false;
                for (int t = EVT_STRING; t <= EVT_QUATERNION; ++t)
                    if (std::wstring(getValueTypeName(t)) == name)
                        return true;
                return false;
            }

            // Comparison that tolerates null: a null node name never matches.
            bool isNamed(const wchar_t* name, const wchar_t* wanted) { return name && std::wstring(name) == wanted; }

            // Files written before strings were stored as text hold each byte of a string as a
            // character of its own, the bytes 0x80 to 0xFF as U+FF80 to U+FFFF. A value made only
            // of ASCII and such characters, with at least one of them, whose bytes are
            // well-formed UTF-8, is read back as those bytes; anything else is text.
            std::string stringFromAttribute(const std::wstring& text)
            {
                std::string bytes;
                bool byteWise = false;
                // Example: L"ab" followed by U+FFC3 U+FFA9 collects the bytes 'a', 'b', 0xC3, 0xA9
                // and sets byteWise; if those bytes survive the round trip below unchanged, they
                // are returned as they are.
                for (wchar_t c : text)
                {
                    const unsigned long unit = static_cast<unsigned long>(c);
                    // Any other non-ASCII character, such as U+00E9, means the value was stored as
                    // text, so the whole value is converted at once and the collected bytes are
                    // dropped.
                    if (unit >= 0xFF80 && unit <= 0xFFFF)
                        byteWise = true;
                    else if (unit >= 0x80)
                        return toNarrowString(text);
                    // Keeping the low byte maps U+FF80..U+FFFF back to 0x80..0xFF and leaves ASCII
                    // as it is.
                    bytes.push_back(static_cast<char>(unit & 0xFF));
                }
                // A pure-ASCII value leaves byteWise false and takes the text route; the round
                // trip through the wide form turns away byte runs such as a lone 0xC3 that do not
                // form UTF-8.
                if (byteWise && toNarrowString(toWideString(bytes)) == bytes)
                    return bytes;
                return toNarrowString(text);
            }
        }

        CDeSerializerXML::CDeSerializerXML(irr::io::IXMLReader* newReader)
            : reader(newReader), valid(false), hasMore(false)
        {
            // The constructor uses reset to stand on the first value; a reader already on a
            // message start element counts as the first record and is not moved past it.
            reset();
        }

        CDeSerializerXML::~CDeSerializerXML() = default;

        void CDeSerializerXML::moveToNextValue()
        {
            // Clearing first means that reaching the end of the record, or of the input, leaves
            // current empty, so nextIs is false for every type and reads fail.
            current.clear();
            if (!reader)
                return;
            while (reader->read())
            {
                const irr::io::EXML_NODE type = reader->getNodeType();
                const wchar_t* name = reader->getNodeName();
                if (type == irr::io::EXN_ELEMENT)
                {
                    // A nested message element also stops the walk, and a following reset takes it
                    // as the next record, since reset checks the current node before reading.
                    if (isValueTypeName(name) || isNamed(name, CSerializerXML::MessageElement))
                    {
                        current = name;
                        return;
                    }
                }
                else if (type == irr::io::EXN_ELEMENT_END && isNamed(name, CSerializerXML::MessageElement))
                {
                    return;
                }
            }
        }

        void CDeSerializerXML::reset()
        {
            current.clear();
            if (!reader)
            {
                valid = false;
                hasMore = false;
                return;
            }
            // The current node is checked before reading, so a reader already standing on a
            // message start, as after a walk that stopped on a nested message, is not moved past
            // it.
            bool found = reader->getNodeType() == irr::io::EXN_ELEMENT &&
                         isNamed(reader->getNodeName(), CSerializerXML::MessageElement);
            while (!found && reader->read())
                found = reader->getNodeType() == irr::io::EXN_ELEMENT &&
                        isNamed(reader->getNodeName(), CSerializerXML::MessageElement);
            // No message element is left in the input, so both flags drop and current stays empty.
            if (!found)
            {
                valid = false;
                hasMore = false;
                return;
            }
            moveToNextValue();
            // A record with no value elements, such as an empty message, is reported invalid and
            // without data.
            valid = !current.empty();
            // hasMore is set only here; reading the last value of a record does not clear it.
            hasMore = valid;
        }

        // Both answers are false when the reader is null, whatever the flags hold.
        bool CDeSerializerXML::isValid() const { return valid && reader; }
        bool CDeSerializerXML::hasMoreData() const { return hasMore && reader; }

        bool CDeSerializerXML::nextIs(EValueType type) const
        {
            const wchar_t* name = getValueTypeName(type);
            // A type that has no name never matches.
            return name && current == name;
        }

        bool CDeSerializerXML::expect(EValueType type)
        {
            // On a mismatch the reader stays where it was, and valid stays false until the next
            // reset.
            if (!reader || !nextIs(type))
            {
                valid = false;
                return false;
            }
            return true;
        }

        const wchar_t* CDeSerializerXML::attribute(const wchar_t* name) const
        {
            return reader ? reader->getAttributeValue(name) : nullptr;
        }

        irr::s32 CDeSerializerXML::attributeS32(const wchar_t* name, irr::s32 fallback) const
        {
            const wchar_t* text = attribute(name);
            // A missing attribute gives the fallback; text that is present goes to parseXmlS32
            // even when it is empty.
            return text ? parseXmlS32(text) : fallback;
        }

        irr::f32 CDeSerializerXML::attributeF32(const wchar_t* name, irr::f32 fallback) const
        {
            const wchar_t* text = attribute(name);
            return text ? parseXmlF32(text) : fallback;
        }

        std::string CDeSerializerXML::readString()
        {
            if (!expect(EVT_STRING))
                return std::string();
            const wchar_t* text = attribute(L"value");
            // A missing value attribute reads as an empty string, not as a failure.
            std::string value = text ? stringFromAttribute(text) : std::string();
            // The reader advances only after the value has been copied into a string, because
            // attribute reads from the node the reader stands on.
            moveToNextValue();
            return value;
        }

        std::wstring CDeSerializerXML::readWString()
        {
            if (!expect(EVT_WSTRING))
                return std::wstring();
            const wchar_t* text = attribute(L"value");
            std::wstring value = text ? std::wstring(text) : std::wstring();
            moveToNextValue();
            return value;
        }

        // The small integers are parsed as s32 (clamped) and cut to their width.
        irr::u8 CDeSerializerXML::readU8()
        {
            if (!expect(EVT_U8))
                return 0;
            // Example: "300" parses to 300 and the cast keeps 44; "-1" becomes 255.
            const irr::u8 value = static_cast<irr::u8>(attributeS32(L"value", 0));
            moveToNextValue();
            return value;
        }

        irr::u16 CDeSerializerXML::readU16()
        {
            if (!expect(EVT_U16))
                return 0;
            const irr::u16 value = static_cast<irr::u16>(attributeS32(L"value", 0));
            moveToNextValue();
            return value;
        }

        irr::u32 CDeSerializerXML::readU32()
        {
            if (!expect(EVT_U32))
                return 0;
            const wchar_t* text = attribute(L"value");
            // u32 and u64 go through their own parsers instead of the s32 path used by the smaller
            // types.
            const irr::u32 value = text ? parseXmlU32(text) : 0;
            moveToNextValue();
            return value;
        }

        irr::u64 CDeSerializerXML::readU64()
        {
            if (!expect(EVT_U64))
                return 0;
            const wchar_t* text = attribute(L"value");
            const irr::u64 value = text ? parseXmlU64(text) : 0;
            moveToNextValue();
            return value;
        }

        irr::s8 CDeSerializerXML::readS8()
        {
            if (!expect(EVT_S8))
                return 0;
            // Going through u8 keeps the low byte as a bit pattern: on two's-complement targets
            // "200" gives u8 200 and then s8 -56, and "-1" stays -1.
            const irr::s8 value = static_cast<irr::s8>(static_cast<irr::u8>(attributeS32(L"value", 0)));
            moveToNextValue();
            return value;
        }

        irr::s16 CDeSerializerXML::readS16()
        {
            if (!expect(EVT_S16))
                return 0;
            // The same narrowing to the low 16 bits: "40000" gives s16 -25536.
            const irr::s16 value = static_cast<irr::s16>(static_cast<irr::u16>(attributeS32(L"value", 0)));
            moveToNextValue();
            return value;
        }

        irr::s32 CDeSerializerXML::readS32()
        {
            if (!expect(EVT_S32))
                return 0;
            const irr::s32 value = attributeS32(L"value", 0);
            moveToNextValue();
            return value;
        }

        irr::s64 CDeSerializerXML::readS64()
        {
            if (!expect(EVT_S64))
                return 0;
            const wchar_t* text = attribute(L"value");
            const irr::s64 value = text ? parseXmlS64(text) : 0;
            moveToNextValue();
            return value;
        }

        irr::f32 CDeSerializerXML::readF32()
        {
            if (!expect(EVT_F32))
                return 0.0f;
            const irr::f32 value = attributeF32(L"value", 0.0f);
            moveToNextValue();
            return value;
        }

        irr::f64 CDeSerializerXML::readF64()
        {
            if (!expect(EVT_F64))
                return 0.0;
            const wchar_t* text = attribute(L"value");
            const irr::f64 value = text ? parseXmlF64(text) : 0.0;
            moveToNextValue();
            return value;
        }

        bool CDeSerializerXML::readBool()
        {
            if (!expect(EVT_BOOL))
                return false;
            const wchar_t* text = attribute(L"value");
            // Only the exact text "true" reads as true; "1", "TRUE" or a missing attribute read as
            // false.
            const bool value = text && std::wstring(text) == L"true";
            moveToNextValue();
            return value;
        }

        irr::core::vector3df CDeSerializerXML::readVector3df()
        {
            if (!expect(EVT_VECTOR3DF))
                return irr::core::vector3df(0.0f, 0.0f, 0.0f);
            // Each missing coordinate falls back to 0 on its own, so an element with only some
            // coordinates still reads.
            const irr::core::vector3df value(attributeF32(L"x", 0.0f), attributeF32(L"y", 0.0f),
                                             attributeF32(L"z", 0.0f));
            moveToNextValue();
            return value;
        }

        irr::core::vector2df CDeSerializerXML::readVector2df()
        {
            if (!expect(EVT_VECTOR2DF))
                return irr::core::vector2df(0.0f, 0.0f);
            const irr::core::vector2df value(attributeF32(L"x", 0.0f), attributeF32(L"y", 0.0f));
            moveToNextValue();
            return value;
        }

        irr::core::vector2di CDeSerializerXML::readVector2di()
        {
            if (!expect(EVT_VECTOR2DI))
                return irr::core::vector2di(0, 0);
            // The integer coordinates use the same clamped s32 parsing as readS32.
            const irr::core::vector2di value(attributeS32(L"x", 0), attributeS32(L"y", 0));
            moveToNextValue();
            return value;
        }

        irr::core::quaternion CDeSerializerXML::readQuaternion()
        {
            if (!expect(EVT_QUATERNION))
                return irr::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
            const irr::core::quaternion value(attributeF32(L"x", 0.0f), attributeF32(L"y", 0.0f),
                                              attributeF32(L"z", 0.0f), attributeF32(L"w", 1.0f));
            moveToNextValue();
            return value;
        }
    }
}
