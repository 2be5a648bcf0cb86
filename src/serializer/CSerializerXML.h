#pragma once
#include "serializer/ISerializer.h"
#include "serializer/EValueType.h"

namespace irr
{
    namespace io
    {
        class IXMLWriter;
    }
}

namespace vostrel
{
    namespace serializer
    {
        // The XML form: one element "message" per record holding one empty element per value,
        // named by its value type, with the value in attributes. Writes through a borrowed
        // engine XML writer (never grabbed or dropped); with a null writer it writes nothing.
        // A record is complete when the serialiser is reset or destroyed.
        class CSerializerXML : public ISerializer
        {
        public:
            // The element that holds one record (CDeSerializerXML reads it).
            static constexpr const wchar_t* MessageElement = L"message";

            explicit CSerializerXML(irr::io::IXMLWriter* newWriter);
            // Closes the record.
            ~CSerializerXML() override;

            void writeString(const std::string& value) override;
            void writeWString(const std::wstring& value) override;
            void writeU8(irr::u8 value) override;
            void writeU16(irr::u16 value) override;
            void writeU32(irr::u32 value) override;
            void writeU64(irr::u64 value) override;
            void writeS8(irr::s8 value) override;
            void writeS16(irr::s16 value) override;
            void writeS32(irr::s32 value) override;
            void writeS64(irr::s64 value) override;
            void writeF32(irr::f32 value) override;
            void writeF64(irr::f64 value) override;
            void writeBool(bool value) override;
            void writeVector3df(const irr::core::vector3df& value) override;
            void writeVector2df(const irr::core::vector2df& value) override;
            void writeVector2di(const irr::core::vector2di& value) override;
            void writeQuaternion(const irr::core::quaternion& value) override;

            // The text goes straight to the writer: 0 and null.
            size_t getBufferSize() const override;
            const irr::u8* getBuffer() const override;
            // Closes the record and opens the next one.
            void reset() override;

        private:
            void writeValue(EValueType type, const wchar_t* name1, const std::wstring& value1,
                            const wchar_t* name2 = nullptr, const std::wstring& value2 = std::wstring(),
                            const wchar_t* name3 = nullptr, const std::wstring& value3 = std::wstring(),
                            const wchar_t* name4 = nullptr, const std::wstring& value4 = std::wstring());

            irr::io::IXMLWriter* writer;
        };
    }
}
