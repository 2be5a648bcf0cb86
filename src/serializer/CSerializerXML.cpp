/*
 * Writes each record as XML text through an engine XML writer instead of into a buffer. The
 * constructor opens a message element; each write method formats its value as wide text and passes
 * one to four named attributes to writeValue, which emits one self-closed element named after the
 * value type; the destructor closes the message. reset closes the current message and opens the
 * next, so one writer can carry several records in a row. Every call does nothing when the writer
 * is null.
 */
#include "serializer/CSerializerXML.h"
#include <IXMLWriter.h>
#include "helpers/StringHelpers.h"
#include "serializer/formatXmlNumber.h"
#include "serializer/getValueTypeName.h"

namespace vostrel
{
    namespace serializer
    {
        CSerializerXML::CSerializerXML(irr::io::IXMLWriter* newWriter) : writer(newWriter)
        {
            // Without a writer nothing is opened, and the destructor and reset check the same
            // pointer, so they write no closing tag either.
            if (!newWriter)
                return;
            // false marks the element as non-empty: it stays open so the value elements nest
            // inside it until writeClosingTag in the destructor or reset.
            newWriter->writeElement(CSerializerXML::MessageElement, false);
            newWriter->writeLineBreak();
        }

        CSerializerXML::~CSerializerXML()
        {
            if (!writer)
                return;
            writer->writeClosingTag(CSerializerXML::MessageElement);
            writer->writeLineBreak();
        }

        // Each name pointer gates its value: an unused slot passes a null name and a null value to
        // the writer, so writeU8 gives one attribute and writeQuaternion four.
        void CSerializerXML::writeValue(EValueType type, const wchar_t* name1, const std::wstring& value1,
                                        const wchar_t* name2, const std::wstring& value2, const wchar_t* name3,
                                        const std::wstring& value3, const wchar_t* name4, const std::wstring& value4)
        {
            if (!writer)
                return;
            // The engine writer escapes & < > " in attribute values; a value is cut at its first
            // NUL character because the writer takes C strings.
            writer->writeElement(getValueTypeName(type), true, name1, name1 ? value1.c_str() : nullptr, name2,
                                 name2 ? value2.c_str() : nullptr, name3, name3 ? value3.c_str() : nullptr, name4,
                                 name4 ? value4.c_str() : nullptr);
            writer->writeLineBreak();
        }

        void CSerializerXML::writeString(const std::string& value)
        {
            // The narrow string is widened because the writer takes wide text; its element name
            // still keeps it apart from a value written by writeWString.
            writeValue(EVT_STRING, L"value", toWideString(value));
        }
        void CSerializerXML::writeWString(const std::wstring& value) { writeValue(EVT_WSTRING, L"value", value); }
        void CSerializerXML::writeU8(irr::u8 value)
        {
            // Widened to int because u8 is a character type in the engine, so the byte is
            // formatted as a number rather than as a character.
            writeValue(EVT_U8, L"value", formatXmlInteger(static_cast<int>(value)));
        }
        void CSerializerXML::writeU16(irr::u16 value) { writeValue(EVT_U16, L"value", formatXmlInteger(value)); }
        // u16 fits the signed integer formatter, but u32 values above 2147483647 and large u64
        // values need the unsigned one.
        void CSerializerXML::writeU32(irr::u32 value) { writeValue(EVT_U32, L"value", formatXmlUnsigned(value)); }
        void CSerializerXML::writeU64(irr::u64 value) { writeValue(EVT_U64, L"value", formatXmlUnsigned(value)); }
        void CSerializerXML::writeS8(irr::s8 value)
        {
            // Same widening as writeU8: s8 is a character type too, and a value of -5 must come
            // out as a signed number.
            writeValue(EVT_S8, L"value", formatXmlInteger(static_cast<int>(value)));
        }
        void CSerializerXML::writeS16(irr::s16 value) { writeValue(EVT_S16, L"value", formatXmlInteger(value)); }
        void CSerializerXML::writeS32(irr::s32 value) { writeValue(EVT_S32, L"value", formatXmlInteger(value)); }
        void CSerializerXML::writeS64(irr::s64 value) { writeValue(EVT_S64, L"value", formatXmlInteger(value)); }
        void CSerializerXML::writeF32(irr::f32 value) { writeValue(EVT_F32, L"value", formatXmlFloat(value)); }
        void CSerializerXML::writeF64(irr::f64 value) { writeValue(EVT_F64, L"value", formatXmlFloat(value)); }
        // Written as the words true or false rather than as a number.
        void CSerializerXML::writeBool(bool value) { writeValue(EVT_BOOL, L"value", value ? L"true" : L"false"); }

        void CSerializerXML::writeVector3df(const irr::core::vector3df& value)
        {
            writeValue(EVT_VECTOR3DF, L"x", formatXmlFloat(value.X), L"y", formatXmlFloat(value.Y), L"z",
                       formatXmlFloat(value.Z));
        }

        void CSerializerXML::writeVector2df(const irr::core::vector2df& value)
        {
            writeValue(EVT_VECTOR2DF, L"x", formatXmlFloat(value.X), L"y", formatXmlFloat(value.Y));
        }

        void CSerializerXML::writeVector2di(const irr::core::vector2di& value)
        {
            writeValue(EVT_VECTOR2DI, L"x", formatXmlInteger(value.X), L"y", formatXmlInteger(value.Y));
        }

        // Uses all four attribute slots that writeValue takes, in the order x, y, z, w.
        void CSerializerXML::writeQuaternion(const irr::core::quaternion& value)
        {
            writeValue(EVT_QUATERNION, L"x", formatXmlFloat(value.X), L"y", formatXmlFloat(value.Y), L"z",
                       formatXmlFloat(value.Z), L"w", formatXmlFloat(value.W));
        }

        size_t CSerializerXML::getBufferSize() const { return 0; }
        const irr::u8* CSerializerXML::getBuffer() const { return nullptr; }

        // On a fresh serialiser this gives an empty message element before the next one; values
        // written earlier stay in the record just closed.
        void CSerializerXML::reset()
        {
            if (!writer)
                return;
            writer->writeClosingTag(CSerializerXML::MessageElement);
            writer->writeLineBreak();
            writer->writeElement(CSerializerXML::MessageElement, false);
            writer->writeLineBreak();
        }
    }
}
